#pragma once
// WebView: one Qt WebEngine view on a named profile, attached to a ViewController while it lives.
// A hidden view is never shown and is kept running as a visible page would (timers, media and
// scripts are not throttled or frozen); a shown view is placed in a window by its owner (sign-in
// windows, on the source's profile). The top frame stays at the expected origin unless the host sends
// it elsewhere; evaluations and the top frame's injected scripts run only there. The page-to-host
// bridge is attached only while the top frame is at (or navigating to) the expected origin, so a
// foreign page cannot even reach the parser; it accepts a message only from the top-level frame,
// caps its size and nesting, and hands the parsed JSON to the controller's message handler.
//
// Destroying the view detaches the controller and ends evaluations in flight with "view closed".
// Main thread only; the owner keeps the view (its widget may be placed in a window but is deleted
// with the view).

#include "framework/web/bridge_endpoint.h"
#include "framework/web/evaluation.h"
#include "framework/web/origin.h"
#include "framework/web/profiles.h"
#include "framework/web/view_controller.h"
#include "framework/web/web_error.h"
#include "framework/web/web_page.h"

#include <QPointer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <expected>
#include <memory>
#include <string>
#include <vector>

class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineView;
class QWidget;

namespace framework::web {

enum class ScriptFrames {
    TopOnly,  // the top-level document only
    All,      // every frame as well
};

struct InjectedScript {
    std::string source;
    ScriptFrames frames = ScriptFrames::TopOnly;
};

enum class TopNavigation {
    ExpectedOrigin,  // the page may not send its top frame to another origin
    AnyOrigin,       // it may (a sign-in window passing through a provider's pages)
};

struct ViewOptions {
    ViewKind kind = ViewKind::Hidden;
    Profile profile;              // from ensure_profile
    std::string expected_origin;  // "https://example.com": the only origin the bridge hears
    // Run in the main world at document start, in this order; top-only scripts run only at the
    // expected origin.
    std::vector<InjectedScript> scripts;
    TopNavigation top_navigation = TopNavigation::ExpectedOrigin;
};

class WebView {
public:
    // Makes the view, attaches the controller and loads the controller's address when it has one.
    // Refused for an empty profile, an expected origin that is not an http or https origin, or a
    // controller that already has a view.
    [[nodiscard]] static std::expected<std::unique_ptr<WebView>, WebError> create(const ViewOptions& options,
                                                                                  ViewController controller);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The view's widget: a shown view's owner places it in a window; a hidden view's stays unshown.
    QWidget* widget() const;
    ViewKind kind() const { return m_kind; }
    const Profile& profile() const { return m_profile; }
    const ViewController& controller() const { return m_controller; }

private:
    friend class ViewController;

    WebView(const ViewOptions& options, Origin expected_origin, ViewController controller);

    void set_up_page(const ViewOptions& options);
    void keep_running();
    void loading_changed(const QWebEngineLoadingInfo& info);
    void load(const std::string& address);
    std::string current_address() const;
    void evaluate(const std::string& expression, EvaluationCallback done, std::chrono::milliseconds timeout);
    std::expected<void, WebError> post_message(const nlohmann::json& value);
    void receive(const QString& text);
    bool is_at_expected_origin() const;
    // The bridge's channel is open to the page's scripts only while the document in the top frame is
    // at the expected origin. Opening it installs it in the document there at once, so on the way
    // back from another origin it opens only once the service's page has loaded, never while the
    // other page is still there.
    void top_navigation(const QUrl& address);
    void open_bridge(bool then_connect);
    void close_bridge();
    bool is_bridge_open() const;
    void warn_dropped(const std::string& why);
    void view_destroyed();

    // Declared first so that it is released last: the page must go before its profile.
    Profile m_profile;
    ViewKind m_kind;
    Origin m_expected_origin;
    ViewController m_controller;
    Evaluations m_evaluations;
    QPointer<QWebEngineView> m_view;
    QPointer<WebPage> m_page;
    QPointer<BridgeEndpoint> m_endpoint;
    QPointer<QWebChannel> m_channel;
    quint32 m_channel_world = 0;  // the world the channel is in
    QUrl m_loading_url;
    LoadState m_state_before_load = LoadState::Idle;
    int m_dropped_warnings = 0;
};

}  // namespace framework::web
