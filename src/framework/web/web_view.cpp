#include "framework/web/web_view.h"

#include "framework/log/log.h"
#include "framework/web/bridge_script.h"
#include "framework/web/main_thread.h"
#include "framework/web/page_message.h"
#include "framework/web/web_log.h"

#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace framework::web {

namespace {

// The world the bridge's channel sits in while the top frame is elsewhere: one no script of the page,
// of the bridge or of the host runs in, so a foreign page has no way to the host at all.
constexpr quint32 CLOSED_BRIDGE_WORLD = QWebEngineScript::ApplicationWorld;
// How long the channel may take to reach a document that is already there.
constexpr std::chrono::milliseconds BRIDGE_ARRIVAL_WAIT{500};
// Dropped messages are warned about this many times per view; a page that keeps sending them
// should not fill the log.
constexpr int DROPPED_WARNING_CAP = 20;

QWebEngineScript document_start_script(const QString& name, const std::string& source, ScriptFrames frames) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromStdString(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(frames == ScriptFrames::All);
    return script;
}

}  // namespace

std::expected<std::unique_ptr<WebView>, WebError> WebView::create(const ViewOptions& options,
                                                                  ViewController controller) {
    require_main_thread();
    if (!options.profile)
        return std::unexpected(WebError{WebErrorKind::InvalidArgument, "web view without a profile"});
    const auto origin = parse_origin(options.expected_origin);
    if (!origin)
        return std::unexpected(WebError{WebErrorKind::InvalidArgument, "not a web origin: " + options.expected_origin});
    if (controller.is_attached())
        return std::unexpected(WebError{WebErrorKind::InvalidArgument, "web view controller already has a view"});
    if (bridge_script().empty())
        return std::unexpected(WebError{WebErrorKind::Unavailable, "qt webchannel client script missing"});
    std::unique_ptr<WebView> view(new WebView(options, *origin, std::move(controller)));
    return view;
}

WebView::WebView(const ViewOptions& options, Origin expected_origin, ViewController controller)
    : m_profile(options.profile),
      m_kind(options.kind),
      m_expected_origin(std::move(expected_origin)),
      m_controller(std::move(controller)),
      // Evaluation callbacks run even when the view and every copy of its controller are gone by then.
      m_evaluations([](EvaluationCallback done, EvaluationResult result) {
          post_to_main_thread(
              [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
      }) {
    set_up_page(options);
    m_controller.attach(this);
    if (!m_controller.address().empty())
        load(m_controller.address());
}

WebView::~WebView() {
    m_evaluations.fail_all(WebError{WebErrorKind::ViewClosed, "web view closed"});
    if (m_controller.view() == this)
        m_controller.detach();
    if (m_view) {
        // Signals of a page being torn down must not reach this half-destroyed object.
        QObject::disconnect(m_view, nullptr, nullptr, nullptr);
        if (m_page)
            QObject::disconnect(m_page, nullptr, nullptr, nullptr);
        delete m_view.data();
    }
}

void WebView::set_up_page(const ViewOptions& options) {
    m_view = new QWebEngineView();
    m_page = new WebPage(m_profile.qt_profile(), m_kind, m_view);

    // The channel is open to the page only while its top frame is at the expected origin (open_bridge).
    auto* channel = new QWebChannel(m_page);
    auto* endpoint = new BridgeEndpoint([this](const QString& text) { receive(text); }, channel);
    channel->registerObject(QString::fromLatin1(BRIDGE_OBJECT_NAME), endpoint);
    m_endpoint = endpoint;
    m_channel = channel;
    m_channel_world = CLOSED_BRIDGE_WORLD;
    m_page->setWebChannel(channel, m_channel_world);
    m_page->keep_top_frame(options.top_navigation == TopNavigation::ExpectedOrigin
                               ? std::optional<Origin>(m_expected_origin)
                               : std::nullopt,
                           [this](const QUrl& address) { top_navigation(address); });
    // The address may change before the document does (a load the host starts shows its address at
    // once): a change can only close the channel.
    QObject::connect(m_page, &QWebEnginePage::urlChanged, m_page, [this] {
        if (!is_at_expected_origin())
            close_bridge();
    });

    QWebEngineScriptCollection& scripts = m_page->scripts();
    scripts.insert(document_start_script(QStringLiteral("host-bridge"), bridge_script(), ScriptFrames::All));
    const std::string origin = to_string(m_expected_origin);
    int index = 0;
    for (const InjectedScript& script : options.scripts) {
        // A script for the top frame is the host's, for its page: never run in another origin's.
        const std::string source =
            script.frames == ScriptFrames::TopOnly ? script_for_origin(script.source, origin) : script.source;
        scripts.insert(document_start_script(QStringLiteral("injected-%1").arg(index++), source, script.frames));
    }

    m_view->setPage(m_page);

    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page,
                     [this](const QWebEngineLoadingInfo& info) { loading_changed(info); });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_page,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus)
                             return;
                         log::warn(WEB_LOG_TARGET, "web view: page process ended abnormally");
                         m_controller.set_state(LoadState::Failed);
                     });
    QObject::connect(m_view, &QObject::destroyed, [this] { view_destroyed(); });
    if (m_kind == ViewKind::Hidden)
        keep_running();
}

// A page without a visible view counts as hidden, and Chromium then throttles its timers to once a
// second (and later once a minute) and may freeze it. A hidden view plays music, so its page claims
// to be visible and active whatever its widget does; Qt resets the claim when the widget is shown
// or hidden, and when a new document starts, so it is claimed again each time.
void WebView::keep_running() {
    const auto claim = [page = m_page] {
        if (!page)
            return;
        if (!page->isVisible())
            page->setVisible(true);
        if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
            page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    };
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_page, claim);
    QObject::connect(m_page, &QWebEnginePage::visibleChanged, m_page, claim, Qt::QueuedConnection);
    QObject::connect(m_page, &QWebEnginePage::lifecycleStateChanged, m_page, claim, Qt::QueuedConnection);
}

// The load state follows the top-level page. A load that is abandoned before anything replaced the
// document (an address of a scheme no page may open, a download, a stop) leaves the page that was
// there, so the state returns to what it was; a load another one cut short is not the page's state.
void WebView::loading_changed(const QWebEngineLoadingInfo& info) {
    // Chromium's net::ERR_ABORTED.
    constexpr int ABORTED = -3;
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_loading_url = info.url();
            m_state_before_load = m_controller.state();
            m_controller.set_state(LoadState::Loading);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (is_at_expected_origin())
                open_bridge(true);
            else
                close_bridge();
            m_controller.set_state(LoadState::Ready);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // A load that did not happen leaves the page that was there: the channel follows it again.
            if (is_at_expected_origin())
                open_bridge(true);
            else
                close_bridge();
            if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.errorCode() == ABORTED) {
                if (info.url() != m_loading_url) {
                    // A navigation the page started while its own load ran, refused: the engine ends
                    // both with the refused one, and the page that was loading is there.
                    if (m_controller.state() == LoadState::Loading && m_page && m_page->url() == m_loading_url)
                        m_controller.set_state(LoadState::Ready);
                    break;
                }
                const bool had_page = m_state_before_load == LoadState::Ready || m_state_before_load == LoadState::Idle;
                m_controller.set_state(had_page ? m_state_before_load : LoadState::Failed);
                break;
            }
            m_controller.set_state(LoadState::Failed);
            break;
    }
}

QWidget* WebView::widget() const {
    return m_view;
}

void WebView::load(const std::string& address) {
    if (m_page)
        m_page->load(QUrl(QString::fromStdString(address)));
}

std::string WebView::current_address() const {
    return m_page ? m_page->url().toString(QUrl::FullyEncoded).toStdString() : std::string();
}

void WebView::evaluate(const std::string& expression, EvaluationCallback done, std::chrono::milliseconds timeout) {
    const std::uint64_t id = m_evaluations.start(std::move(done), timeout);
    if (!m_page) {
        m_evaluations.finish(id, std::unexpected(WebError{WebErrorKind::ViewClosed, "web view closed"}));
        return;
    }
    // Another origin's page would answer with its own values, and might read what the expression sends.
    const WebError wrong_origin{WebErrorKind::WrongOrigin, "page is not at " + to_string(m_expected_origin)};
    if (!is_at_expected_origin()) {
        m_evaluations.finish(id, std::unexpected(wrong_origin));
        return;
    }
    // The reply may come after this view is gone: the guard sees the page go first.
    QPointer<WebPage> guard = m_page;
    m_page->runJavaScript(
        QString::fromStdString(evaluation_script(expression, to_string(m_expected_origin))),
        QWebEngineScript::MainWorld, [this, guard, id, wrong_origin](const QVariant& reply) {
            if (!guard)
                return;
            if (reply.typeId() == QMetaType::QString && reply.toString() == QLatin1String(WRONG_ORIGIN_REPLY))
                m_evaluations.finish(id, std::unexpected(wrong_origin));
            else
                m_evaluations.finish(id, read_evaluation_reply(reply));
        });
}

std::expected<void, WebError> WebView::post_message(const nlohmann::json& value) {
    if (!m_page)
        return std::unexpected(WebError{WebErrorKind::ViewClosed, "web view closed"});
    if (!is_at_expected_origin())
        return std::unexpected(WebError{WebErrorKind::WrongOrigin, "page is not at " + to_string(m_expected_origin)});
    auto text = encode_host_message(value);
    if (!text)
        return std::unexpected(text.error());
    if (m_endpoint)
        m_endpoint->deliver(QString::fromStdString(*text));
    return {};
}

bool WebView::is_at_expected_origin() const {
    return m_page && origin_of(m_page->url()) == m_expected_origin;
}

void WebView::top_navigation(const QUrl& address) {
    if (origin_of(address) != m_expected_origin) {
        close_bridge();
        return;
    }
    // Open already (the page there is the service's), or nothing has been shown yet: the new document
    // finds the channel from its start. From another origin's page, it waits for the load to end.
    if (m_page && m_page->url().isEmpty())
        open_bridge(false);
}

bool WebView::is_bridge_open() const {
    return m_channel_world == quint32(QWebEngineScript::MainWorld);
}

void WebView::open_bridge(bool then_connect) {
    if (!m_page || !m_channel || is_bridge_open())
        return;
    // Moved between worlds rather than detached: Qt keeps one transport for the page's life, and
    // tearing it down while a navigation is pending is not safe. No script runs in the other world.
    m_channel_world = QWebEngineScript::MainWorld;
    m_page->setWebChannel(m_channel.data(), m_channel_world);
    if (!then_connect)
        return;
    // The page's bridge started without the channel: it takes it up now. Qt does not always put the
    // channel into a document that is already there; when it has not arrived in a moment, the page is
    // loaded once more, and the new document finds it from its start.
    m_page->runJavaScript(QString::fromLatin1(bridge_connect_script()), QWebEngineScript::MainWorld);
    const QPointer<WebPage> page = m_page;
    QTimer::singleShot(BRIDGE_ARRIVAL_WAIT, m_page, [this, page] {
        if (!page || !is_bridge_open() || !is_at_expected_origin())
            return;
        page->runJavaScript(QStringLiteral("!!(window.qt && window.qt.webChannelTransport)"),
                            QWebEngineScript::MainWorld, [this, page](const QVariant& arrived) {
                                if (page && !arrived.toBool() && is_bridge_open() && is_at_expected_origin())
                                    page->load(page->url());
                            });
    });
}

void WebView::close_bridge() {
    if (!m_page || !m_channel || !is_bridge_open())
        return;
    m_channel_world = CLOSED_BRIDGE_WORLD;
    m_page->setWebChannel(m_channel.data(), m_channel_world);
}

// Qt WebChannel takes messages only from the top-level frame; the origin, size and nesting are
// checked here, before anything reaches the program.
void WebView::receive(const QString& text) {
    if (!is_at_expected_origin()) {
        const auto origin = m_page ? origin_of(m_page->url()) : std::nullopt;
        warn_dropped("message from " + (origin ? to_string(*origin) : std::string("a page without an origin")) +
                     ", expected " + to_string(m_expected_origin));
        return;
    }
    if (static_cast<std::size_t>(text.size()) > MESSAGE_SIZE_CAP) {
        warn_dropped("message larger than " + std::to_string(MESSAGE_SIZE_CAP) + " bytes");
        return;
    }
    const QByteArray bytes = text.toUtf8();
    auto message = decode_page_message(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!message) {
        warn_dropped(message.error().text);
        return;
    }
    m_controller.receive_message(std::move(*message));
}

void WebView::warn_dropped(const std::string& why) {
    if (m_dropped_warnings >= DROPPED_WARNING_CAP)
        return;
    ++m_dropped_warnings;
    log::warn(WEB_LOG_TARGET, "web view: dropped " + why);
}

// The widget went with a window that owned it: the view can do nothing more.
void WebView::view_destroyed() {
    m_evaluations.fail_all(WebError{WebErrorKind::ViewClosed, "web view closed"});
    if (m_controller.view() == this)
        m_controller.detach();
}

}  // namespace framework::web
