#include "framework/web/web_page.h"

#include "framework/core/utf8_prefix.h"
#include "framework/log/log.h"
#include "framework/web/page_message.h"
#include "framework/web/web_log.h"

#include <QUrl>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace framework::web {

namespace {

constexpr std::size_t LOGGED_CONSOLE_CAP = 500;

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, ViewKind kind, QObject* parent)
    : QWebEnginePage(profile, parent), m_kind(kind) {
    // A shown view (a sign-in window) may open its provider's pop-up from a script; hidden views never
    // get one (createWindow).
    if (kind == ViewKind::Shown)
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Permissions are refused without asking: no source needs them, and a hidden view cannot ask.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
}

bool WebPage::is_allowed_scheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("about") ||
           scheme == QLatin1String("blob") || scheme == QLatin1String("data");
}

void WebPage::keep_top_frame(std::optional<Origin> origin, TopNavigationListener listener) {
    m_top_origin = std::move(origin);
    m_on_top_navigation = std::move(listener);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
    // Other schemes would reach the desktop's handlers for them (mail, other applications).
    if (!is_allowed_scheme(url.scheme().toLower())) {
        log::debug(WEB_LOG_TARGET, "web views: navigation refused: " + url.scheme().toStdString() + " address");
        return false;
    }
    if (!is_main_frame)
        return QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
    // Only the host loads with the typed kind; a page's own navigations (links, scripts, forms, redirects)
    // have other kinds. A reload stays where the page is.
    const bool is_host_load = type == NavigationTypeTyped || type == NavigationTypeReload;
    if (m_top_origin && !is_host_load && origin_of(url) != *m_top_origin) {
        const auto target = origin_of(url);
        log::debug(WEB_LOG_TARGET, "web views: top frame kept at " + to_string(*m_top_origin) + ", navigation to " +
                                       (target ? to_string(*target) : url.scheme().toStdString() + " address") +
                                       " refused");
        return false;
    }
    if (!QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame))
        return false;
    if (m_on_top_navigation)
        m_on_top_navigation(url);
    return true;
}

void WebPage::javaScriptAlert(const QUrl& origin, const QString& message) {
    if (m_kind == ViewKind::Shown)
        QWebEnginePage::javaScriptAlert(origin, message);
}

bool WebPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
    if (m_kind == ViewKind::Shown)
        return QWebEnginePage::javaScriptConfirm(origin, message);
    return false;
}

bool WebPage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                               QString* result) {
    if (m_kind == ViewKind::Shown)
        return QWebEnginePage::javaScriptPrompt(origin, message, default_value, result);
    return false;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                       const QString& source) {
    if (!log::enabled(log::Level::Debug, WEB_LOG_TARGET))
        return;
    const std::string text = message.toStdString();
    const std::string where = source.toStdString();
    log::debug(WEB_LOG_TARGET, "web page console: " + std::string(core::utf8_prefix(text, LOGGED_CONSOLE_CAP)) + " (" +
                                   std::string(core::utf8_prefix(where, LOGGED_CONSOLE_CAP)) + ":" +
                                   std::to_string(line) + ")");
}

QStringList WebPage::chooseFiles(FileSelectionMode mode, const QStringList& old_files,
                                 const QStringList& accepted_mime_types) {
    if (m_kind == ViewKind::Shown)
        return QWebEnginePage::chooseFiles(mode, old_files, accepted_mime_types);
    return {};
}

// A shown view's pop-up (a third-party sign-in) opens in a window of its own on the same profile, so its
// cookies reach the source; the engine keeps the pop-up's opener, so it can report back to the page that
// opened it. Hidden views get none: nobody could see or close it.
QWebEnginePage* WebPage::createWindow(WebWindowType) {
    if (m_kind != ViewKind::Shown)
        return nullptr;
    auto* window = new QWebEngineView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new WebPage(profile(), ViewKind::Shown, window);
    window->setPage(page);
    connect(page, &QWebEnginePage::windowCloseRequested, window, &QWidget::close);
    // The pop-up goes with the window that opened it.
    if (QWidget* opener = QWebEngineView::forPage(this))
        connect(opener, &QObject::destroyed, window, &QWidget::close);
    window->resize(480, 640);
    window->show();
    return page;
}

}  // namespace framework::web
