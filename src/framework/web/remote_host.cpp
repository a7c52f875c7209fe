/*
 * Turns JSON requests from the channel into calls on web views and sends what the views report
 * back as events. Each request is handled in full on the event loop; an open builds a controller,
 * a view and perhaps a window, and stores them in m_views under the program's id, where later
 * requests find them. States, messages and evaluation results come back through callbacks that
 * capture the host, so they run only while it lives. The start-up function fixes the order around
 * this: engine, application, channel, host, and at the end the host before the profiles.
 */
#include "framework/web/remote_host.h"

#include "framework/log/log.h"
#include "framework/web/browser_arguments.h"
#include "framework/web/origin.h"
#include "framework/web/profiles.h"
#include "framework/web/sealed_cookies.h"
#include "framework/web/shown_window.h"
#include "framework/web/web_view.h"

#include <QApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <charconv>
#include <cstring>

namespace framework::web {

namespace {

constexpr std::string_view REMOTE_HOST_LOG_TARGET = "tolvex::web::remote";

// A missing field and one that is not a string both give empty text, so callers need one check:
// {"view":7} reads as no id, and since open() refuses an empty id, no lookup in m_views matches
// it.
std::string text_of(const nlohmann::json& request, const char* name) {
    const auto found = request.find(name);
    return found != request.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const char* state_name(LoadState state) {
    switch (state) {
        case LoadState::Detached:
            return "detached";
        case LoadState::Idle:
            return "idle";
        case LoadState::Loading:
            return "loading";
        case LoadState::Ready:
            return "ready";
        case LoadState::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a state is added without a name.
    return "idle";
}

}  // namespace

// One entry of m_views. Members end in reverse order, so by default the window goes first and the
// controller last; close_view() ends the view earlier by hand.
struct RemoteHost::Hosted {
    ViewController controller;
    std::unique_ptr<WebView> view;
    std::unique_ptr<ShownWindow> window;
};

// The handler holds a bare pointer to the host, which owns the channel; requests are handled once
// the event loop runs.
RemoteHost::RemoteHost(std::unique_ptr<ipc::JsonChannel> channel) : m_channel(std::move(channel)) {
    m_channel->set_message_handler([this](nlohmann::json request) { handle(request); });
}

RemoteHost::~RemoteHost() {
    for (auto& [id, hosted] : m_views) {
        if (hosted->window)
            hosted->window->hide();
    }
    m_views.clear();
}

void RemoteHost::send(nlohmann::json event) {
    (void)m_channel->send(event);
}

void RemoteHost::handle(const nlohmann::json& request) {
    if (!request.is_object()) {
        log::warn(REMOTE_HOST_LOG_TARGET, "a request that is not an object is dropped");
        return;
    }
    const std::string op = text_of(request, "op");
    const std::string id = text_of(request, "view");
    if (op == "open") {
        open(request);
    } else if (op == "eval") {
        evaluate(request);
    } else if (op == "load") {
        if (auto found = m_views.find(id); found != m_views.end())
            (void)found->second->controller.load(text_of(request, "url"));
    } else if (op == "close") {
        // The program asked for this close, so no "closed" event answers it.
        close_view(id, false);
    } else if (op == "seal_cookies") {
        seal_cookies(request);
    } else if (op == "clear_profile") {
        // ensure_profile() makes the profile if no view has used it in this run, so cookies left
        // on disk by an earlier run can be cleared too. An invalid name ends here without an
        // event.
        if (auto profile = ensure_profile(text_of(request, "profile")); profile && profile->qt_profile()) {
            profile->qt_profile()->cookieStore()->deleteAllCookies();
            profile->qt_profile()->clearHttpCache();
            profile->qt_profile()->clearAllVisitedLinks();
        }
    } else {
        log::warn(REMOTE_HOST_LOG_TARGET, "an unknown request is dropped");
    }
}

// The key arrives before any view is opened; profiles made before it (none, as the program sends it
// first) keep Chromium's own cookie file.
void RemoteHost::seal_cookies(const nlohmann::json& request) {
    // A null, missing or malformed key decodes to an empty array, as decoding stops at the first
    // bad character, and so fails the size check below. Only a key of exactly COOKIE_KEY_BYTES is
    // taken.
    const QByteArray key = QByteArray::fromBase64(QByteArray::fromStdString(text_of(request, "key")),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() == static_cast<qsizetype>(COOKIE_KEY_BYTES)) {
        set_cookie_sealing_key(key.toStdString());
        return;
    }
    if (const auto memory_only = request.find("in_memory_only");
        memory_only != request.end() && memory_only->is_boolean() && memory_only->get<bool>()) {
        set_cookie_sealing_key(std::nullopt, WithoutKey::InMemoryOnly);
        log::warn(REMOTE_HOST_LOG_TARGET,
                  "web cookies are kept in memory only in this run: the key from the Secret Service is not "
                  "readable now");
        return;
    }
    set_cookie_sealing_key(std::nullopt);
    log::warn(REMOTE_HOST_LOG_TARGET,
              "web cookies are kept unencrypted in their private folders: no key from the Secret Service");
}

void RemoteHost::open(const nlohmann::json& request) {
    const std::string id = text_of(request, "view");
    // Opening an id already in use leaves the existing view as it is and sends nothing; the
    // program has to close it first.
    if (id.empty() || m_views.contains(id))
        return;
    auto profile = ensure_profile(text_of(request, "profile"));
    if (!profile) {
        log::warn(REMOTE_HOST_LOG_TARGET, "view " + id + ": " + profile.error().text);
        send({{"ev", "state"}, {"view", id}, {"state", "failed"}});
        return;
    }
    const bool shown = request.value("shown", false);
    ViewOptions options;
    options.kind = shown ? ViewKind::Shown : ViewKind::Hidden;
    options.profile = *profile;
    options.expected_origin = text_of(request, "origin");
    // A shown view may leave the expected origin because a sign-in passes through other hosts; a
    // hidden one is held to it.
    options.top_navigation = shown ? TopNavigation::AnyOrigin : TopNavigation::ExpectedOrigin;
    if (const auto scripts = request.find("scripts"); scripts != request.end() && scripts->is_array())
        for (const auto& script : *scripts)
            if (script.is_string())
                options.scripts.push_back({script.get<std::string>(), ScriptFrames::TopOnly});

    auto hosted = std::make_unique<Hosted>();
    // Both handlers are set before the load and the creation of the view, so that early state
    // changes are reported as well. The id is copied, since the request is gone when they run.
    hosted->controller.set_state_handler([this, id](LoadState state) {
        send({{"ev", "state"}, {"view", id}, {"state", state_name(state)}});
    });
    ViewController controller = hosted->controller;
    hosted->controller.set_message_handler([this, id, controller](const nlohmann::json& message) {
        // The origin is worked out when the message arrives, from the address the page has then,
        // not from the one the request named. It is empty if that address does not parse.
        const auto origin = parse_origin(controller.current_address());
        send({{"ev", "message"},
              {"view", id},
              {"origin", origin ? to_string(*origin) : std::string()},
              {"value", message}});
    });
    (void)hosted->controller.load(text_of(request, "url"));
    auto view = WebView::create(options, hosted->controller);
    if (!view) {
        log::warn(REMOTE_HOST_LOG_TARGET, "view " + id + ": " + view.error().text);
        // The entry is not stored yet, so the id stays free and the program may open it again
        // after this event.
        send({{"ev", "state"}, {"view", id}, {"state", "failed"}});
        return;
    }
    hosted->view = std::move(*view);
    if (shown) {
        // The window shows where its page is beside the title: a sign-in passes through other hosts.
        hosted->window = std::make_unique<ShownWindow>(
            hosted->view->widget(), QString::fromStdString(text_of(request, "title")), [this, id] {
                send({{"ev", "closed"}, {"view", id}});
                // Dropped from the event loop: the window is inside its own close event. The host may be
                // gone by then.
                QMetaObject::invokeMethod(
                    qApp,
                    [this, alive = std::weak_ptr<bool>(m_alive), id] {
                        if (!alive.expired())
                            close_view(id, false);
                    },
                    Qt::QueuedConnection);
            });
        // A page that closes itself (window.close()) ends its window as the user's close would.
        if (auto* engine_view = qobject_cast<QWebEngineView*>(hosted->view->widget()))
            QObject::connect(engine_view->page(), &QWebEnginePage::windowCloseRequested, hosted->window.get(),
                             &QWidget::close);
        hosted->window->resize(480, 640);
        hosted->window->show();
    }
    // Stored last, so that only a complete entry can be found. The window's queued close cannot
    // run before this, as it waits for the event loop.
    m_views.emplace(id, std::move(hosted));
}

void RemoteHost::evaluate(const nlohmann::json& request) {
    const auto call = request.find("call");
    // Without a number no reply could be matched to its call, so the request is dropped silently;
    // a negative number, such as -1, is refused too.
    if (call == request.end() || !call->is_number_unsigned())
        return;
    const std::uint64_t number = call->get<std::uint64_t>();
    const auto found = m_views.find(text_of(request, "view"));
    if (found == m_views.end()) {
        // An unknown view still gets a reply, so that the caller is not left waiting for this
        // number.
        send({{"ev", "reply"}, {"call", number}, {"err", "no view"}});
        return;
    }
    found->second->controller.evaluate(text_of(request, "expression"), [this, number](EvaluationResult result) {
        if (result)
            send({{"ev", "reply"}, {"call", number}, {"ok", *result}});
        else
            send({{"ev", "reply"}, {"call", number}, {"err", result.error().text}});
    });
}

void RemoteHost::close_view(const std::string& id, bool tell) {
    const auto found = m_views.find(id);
    if (found == m_views.end())
        return;
    // The entry leaves the map before anything is torn down, so a callback that runs meanwhile no
    // longer finds the id. The page's widget is then taken out of the window, which would
    // otherwise delete it as its child, and the view ends before the window does.
    auto hosted = std::move(found->second);
    m_views.erase(found);
    if (hosted->window) {
        hosted->window->hide();
        hosted->view->widget()->setParent(nullptr);
    }
    hosted->view.reset();
    if (tell)
        send({{"ev", "closed"}, {"view", id}});
}

int run_remote_host(int argc, char** argv) {
    int fd = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        constexpr std::string_view prefix = "--channel-fd=";
        if (argument.starts_with(prefix)) {
            const auto digits = argument.substr(prefix.size());
            // "--channel-fd=7" gives 7; without digits fd keeps its -1 and the check below ends
            // the helper. If the argument is repeated, the last one that parses counts.
            std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        }
    }
    if (fd < 0) {
        std::fputs("tolvex-webhost: no --channel-fd\n", stderr);
        return 2;
    }
    prepare_web_engine();
    QApplication application(argc, argv);
    // Closing a sign-in window must not end the helper, whose hidden views go on; only the closed
    // channel quits it.
    application.setQuitOnLastWindowClosed(false);
    auto channel = ipc::JsonChannel::adopt(fd);
    if (!channel) {
        std::fprintf(stderr, "tolvex-webhost: %s\n", channel.error().message.c_str());
        return 2;
    }
    (*channel)->set_closed_handler([](const std::string&) { QApplication::quit(); });
    int code = 0;
    {
        // The inner block ends the host, and with it the views and their hold on the profiles,
        // before close_profiles() drops the registry's references. Both happen while the
        // application still exists, and the profiles write their last cookies then.
        RemoteHost host(std::move(*channel));
        code = QApplication::exec();
    }
    close_profiles();
    return code;
}

}  // namespace framework::web
