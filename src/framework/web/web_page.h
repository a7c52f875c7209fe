#pragma once
// WebPage: the Qt WebEngine page under every view, with the defaults a music player's views need
// against untrusted pages: navigation only to web addresses (no desktop scheme handlers), no
// permissions (camera, microphone, location, notifications), no pop-up windows, and in a hidden view
// no dialogs or file pickers that nobody could see, and the top frame kept at its view's origin: a page
// may not send it to another origin (only the host's own loads go there). Console output goes to the
// debug log.
// Main thread; owned by its view's widget.

#include "framework/web/origin.h"

#include <QWebEnginePage>

#include <functional>
#include <optional>

namespace framework::web {

enum class ViewKind {
    Hidden,  // never shown; kept running as if visible
    Shown,   // placed in a window by its owner (sign-in windows)
};

// Called with the address of each top-frame navigation the page lets through, before it starts.
using TopNavigationListener = std::function<void(const QUrl& address)>;

class WebPage final : public QWebEnginePage {
public:
    WebPage(QWebEngineProfile* profile, ViewKind kind, QObject* parent);

    // Keeps the top frame at `origin` (none: any web origin) against navigations the page itself
    // starts, redirects included; the host's loads and reloads go anywhere.
    void keep_top_frame(std::optional<Origin> origin, TopNavigationListener listener);

    // True for the schemes a top-level page or a frame may navigate to.
    static bool is_allowed_scheme(const QString& scheme);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& old_files,
                            const QStringList& accepted_mime_types) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    ViewKind m_kind;
    std::optional<Origin> m_top_origin;
    TopNavigationListener m_on_top_navigation;
};

}  // namespace framework::web
