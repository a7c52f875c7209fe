/*
 * Runs the web pages in a separate process and exchanges JSON messages with it over a socket pair.
 * Effects on the sources' wanted, reload, clear and sign-in state call the link, which starts the
 * process on first need. Requests queue until the cookie key has been sent, so that the process
 * knows how to keep cookies before it opens a profile. Events coming back update the sources'
 * entries or answer waiting evaluations. When the connection is lost the link fails what is
 * pending and forgets the open views, so a later request can start a fresh process.
 */
#include "windows/web_host_link.h"

#include "framework/i18n/translate.h"
#include "framework/ipc/json_channel.h"
#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "plugins/webapp/page_scripts.h"
#include "plugins/webapp/web_apps.h"
#include "plugins/webapp/webapp_host.h"
#include "windows/cookie_key.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

namespace tolvex::windows {

namespace webapp = plugins::webapp;
namespace reactive = framework::reactive;

namespace {

using webapp::LOG_TARGET;
// Keeps a sign-in window's view name apart from the hidden view of the same source, so both can be
// open at once. Cutting it off again gives the source's id.
constexpr std::string_view SIGN_IN_PREFIX = "sign-in-";

// Owns the process, the channel and everything that is waiting on them. The handlers and the
// evaluators it hands out capture this object, so it has to outlive their use.
class WebHostLink {
public:
    ~WebHostLink() { stop(); }

    // When the host cannot start, the source is not marked as opened, so the next run of its
    // effect tries again.
    void open_hidden(const webapp::WebApp& app) {
        if (!ensure_started())
            return;
        const auto entry = webapp::webapp_entry(app.id);
        // View and profile carry the same id, and the sign-in window uses that profile too, which
        // is how a sign-in reaches the hidden page. The address is read untracked because the
        // calling effect already follows it.
        send({{"op", "open"},
              {"view", app.id},
              {"profile", app.id},
              {"origin", webapp::web_app_addresses(app).origin},
              {"url", entry.url.get_untracked()},
              {"scripts", nlohmann::json::array({webapp::page_script(app.id)})},
              {"shown", false}});
        // From here on the source's calls go through this link, until the loss of the host
        // detaches them.
        entry.view.attach([this, id = std::string(app.id)](const std::string& expression, webapp::ReplyCallback done) {
            evaluate(id, expression, std::move(done));
        });
        m_opened[std::string(app.id)] = true;
    }

    // Whether the host shows the source's hidden view (it does not once the host is gone).
    bool is_open(std::string_view id) const { return m_opened.contains(std::string(id)); }

    // A view that is not open is skipped, as opening it sends the address anyway.
    void load(std::string_view id, const std::string& url) {
        if (m_opened.contains(std::string(id)))
            send({{"op", "load"}, {"view", id}, {"url", url}});
    }

    // If no window can come up, the sign-in is cancelled at once so that it does not stay pending.
    void open_sign_in(const webapp::WebApp& app) {
        if (!ensure_started()) {
            webapp::cancel_sign_in(app.id);
            return;
        }
        m_sign_in = std::string(app.id);
        send({{"op", "open"},
              {"view", std::string(SIGN_IN_PREFIX) + std::string(app.id)},
              {"profile", app.id},
              {"origin", webapp::web_app_addresses(app).origin},
              {"url", webapp::web_app_addresses(app).sign_in_url},
              {"scripts", nlohmann::json::array({webapp::page_script(app.id)})},
              {"shown", true},
              {"title", framework::i18n::tr("webapp.sign_in_title", {{"name", std::string(app.name)}})}});
    }

    // Clearing is done by the host, so it is started for this even when no view is wanted.
    void clear_profile(std::string_view id) {
        if (ensure_started())
            send({{"op", "clear_profile"}, {"profile", id}});
    }

    void close_sign_in() {
        if (!m_sign_in)
            return;
        send({{"op", "close"}, {"view", std::string(SIGN_IN_PREFIX) + *m_sign_in}});
        m_sign_in.reset();
    }

private:
    // Returns at once while the channel is open. Otherwise it makes a new process, channel and key
    // search, and a failed step is reported as a host that could not start.
    bool ensure_started() {
        if (m_channel && m_channel->is_open())
            return true;
        auto pair = framework::ipc::make_socket_pair();
        if (!pair) {
            framework::log::error(LOG_TARGET, "web host: " + pair.error());
            webapp::report_web_host(webapp::WebHostState::CouldNotStart);
            return false;
        }
        const auto [ours, theirs] = *pair;
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(QString::fromStdString(web_host_program()));
        // The child learns its end of the pair by number, as in --channel-fd=7, so that descriptor
        // must keep its number through the exec.
        m_process->setArguments({QStringLiteral("--channel-fd=%1").arg(theirs)});
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs in the child before the exec and clears the close-on-exec flag there. Descriptor
        // flags belong to each process, so the parent's copy is not changed.
        m_process->setChildProcessModifier([theirs] { ::fcntl(theirs, F_SETFD, 0); });
        // The parent closes its copy of the child's end straight after the start. If it stayed
        // open, the end of the child would never show as a closed connection on our side.
        m_process->start();
        ::close(theirs);
        if (!m_process->waitForStarted()) {
            framework::log::error(LOG_TARGET, "web host: " + m_process->errorString().toStdString());
            ::close(ours);
            m_process.reset();
            webapp::report_web_host(webapp::WebHostState::CouldNotStart);
            return false;
        }
        auto channel = framework::ipc::JsonChannel::adopt(ours);
        if (!channel) {
            framework::log::error(LOG_TARGET, "web host: " + channel.error());
            webapp::report_web_host(webapp::WebHostState::CouldNotStart);
            return false;
        }
        m_channel = std::move(*channel);
        m_channel->set_message_handler([this](nlohmann::json event) { receive(event); });
        m_channel->set_closed_handler([this](const std::string& why) { lost(why); });
        // Counts for this process only; lost() uses it to tell a failed start from a later end.
        m_heard_from_host = false;
        // The cookie key goes first: what is asked meanwhile waits for it.
        m_key_sent = false;
        // Requests left over from an earlier host named views that went with it, so they are not
        // passed on.
        m_waiting.clear();
        // An earlier search that finished late would otherwise mark the key as sent for the new
        // host.
        m_key_task.cancel();
        // Owned by the root, since the start usually happens inside an effect whose next run could
        // otherwise end the search halfway.
        m_key_task = framework::tasks::spawn_local(
            [this]() -> framework::tasks::Task<> {
                auto finding = find_cookie_key();
                const CookieKeeping keeping = co_await std::move(finding);
                if (m_channel)
                    (void)m_channel->send(seal_cookies_request(keeping));
                // Has to be set before the queue is emptied, or send() would put each request
                // straight back. The exchange leaves the member empty while the old list is sent
                // in the order it was asked.
                m_key_sent = true;
                for (const auto& request : std::exchange(m_waiting, {}))
                    send(request);
            },
            reactive::root_owner());
        // Means that the process and channel are up; the key may still be on its way.
        webapp::report_web_host(webapp::WebHostState::Running);
        return true;
    }

    // The closed handler is removed before the channel goes, so an intended end is not treated as
    // a loss. Dropping the channel closes the connection and gives the process the chance to leave
    // by itself.
    void stop() {
        m_key_task.cancel();
        if (m_channel)
            m_channel->set_closed_handler(nullptr);
        m_channel.reset();
        if (m_process) {
            // Blocks the calling thread for up to 3 seconds, then kills the process and waits up
            // to 1 second more.
            m_process->waitForFinished(3000);
            if (m_process->state() != QProcess::NotRunning)
                m_process->kill();
            m_process->waitForFinished(1000);
        }
    }

    // Whatever is asked before the key has gone out is kept in order; afterwards requests go
    // directly to the channel.
    void send(const nlohmann::json& request) {
        if (!m_key_sent) {
            m_waiting.push_back(request);
            return;
        }
        if (m_channel)
            (void)m_channel->send(request);
    }

    // Without an open channel the callback is answered before this function returns, so callers
    // must be ready for an immediate reply.
    void evaluate(const std::string& id, const std::string& expression, webapp::ReplyCallback done) {
        if (!m_channel || !m_channel->is_open()) {
            done(std::unexpected(
                plugins::SourceError{plugins::SourceErrorKind::Unreachable, "the web host is not running"}));
            return;
        }
        // Numbers keep counting across restarts, so a call to a new host does not share its number
        // with one made to an earlier host.
        const std::uint64_t call = m_next_call++;
        // Stored before the request is sent, so the reply finds it.
        m_calls.emplace(call, std::move(done));
        send({{"op", "eval"}, {"view", id}, {"call", call}, {"expression", expression}});
    }

    void receive(const nlohmann::json& event) {
        if (!event.is_object())
            return;
        m_heard_from_host = true;
        // A missing field and one of another type both read as empty text, so an event without a
        // usable kind matches no branch.
        const auto text = [&](const char* name) {
            const auto found = event.find(name);
            return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        const std::string kind = text("ev");
        const std::string view = text("view");
        if (kind == "reply") {
            const auto call = event.find("call");
            if (call == event.end() || !call->is_number_unsigned())
                return;
            // A number that is not waiting, such as one already answered, is ignored.
            const auto found = m_calls.find(call->get<std::uint64_t>());
            if (found == m_calls.end())
                return;
            // Taken out of the map before it is called, because the callback may start another
            // evaluation and change the map.
            auto done = std::move(found->second);
            m_calls.erase(found);
            // The presence of the field decides, not its value, so an expression that yields null
            // still succeeds.
            if (event.contains("ok"))
                done(event.at("ok"));
            else
                done(std::unexpected(plugins::SourceError{
                    plugins::SourceErrorKind::Refused, text("err").empty() ? std::string("page error") : text("err")}));
        } else if (kind == "state") {
            if (const auto* app = webapp::find_web_app(view)) {
                const auto entry = webapp::webapp_entry(app->id);
                // Both flags are set from the same word, so any other state, such as a page that
                // is loading, clears both.
                entry.ready.set(text("state") == "ready");
                entry.load_failed.set(text("state") == "failed");
            }
        } else if (kind == "message") {
            const auto value = event.find("value");
            if (value == event.end())
                return;
            if (const auto* app = webapp::find_web_app(view)) {
                // A page that has moved to another origin can still send messages, and those are
                // dropped here.
                if (text("origin") == webapp::web_app_addresses(*app).origin)
                    webapp::webapp_entry(app->id).view.receive_message(*value);
            } else if (view.starts_with(SIGN_IN_PREFIX)) {
                const std::string id = view.substr(SIGN_IN_PREFIX.size());
                if (value->is_object() && value->value("signedIn", false) == true) {
                    // The account name is optional, and anything but a string is reported as
                    // empty. The origin is passed along with the report and not compared here.
                    const auto account = value->find("account");
                    webapp::report_sign_in(
                        id, text("origin"),
                        account != value->end() && account->is_string() ? account->get<std::string>() : std::string());
                }
            }
        } else if (kind == "closed" && view.starts_with(SIGN_IN_PREFIX)) {
            const std::string id = view.substr(SIGN_IN_PREFIX.size());
            // A late event about an earlier window must not forget a newer one for another source.
            if (m_sign_in == id)
                m_sign_in.reset();
            webapp::cancel_sign_in(id);
        }
    }

    void lost(const std::string& why) {
        // A host that ends before it said anything never got going (as root without the sandbox switch,
        // Chromium refuses to run); one that ends later stopped.
        const bool could_not_start = !m_heard_from_host;
        // Building this line may wait a moment for the process to finish, so that its exit can be
        // named.
        framework::log::warn(
            LOG_TARGET, std::string(could_not_start ? "web host could not start: " : "web host: ") + why + exit_text());
        if (could_not_start)
            webapp::report_web_host(webapp::WebHostState::CouldNotStart, start_failure());
        else
            webapp::report_web_host(webapp::WebHostState::Ended);
        // Moved out first, since a callback may ask for a new evaluation while this loop runs.
        auto calls = std::exchange(m_calls, {});
        for (auto& [call, done] : calls)
            done(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "the web host ended"}));
        // Goes through every source, but only those whose page was open count as failed. A source
        // that was never opened just stays not ready.
        for (const auto& app : webapp::WEB_APPS) {
            const auto entry = webapp::webapp_entry(app.id);
            entry.view.detach();
            entry.ready.set(false);
            // Its page went with the host: the next call asks for it again.
            if (is_open(app.id))
                entry.load_failed.set(true);
        }
        // Cleared after the loop, which still needs to know which views were open.
        m_opened.clear();
        if (m_sign_in)
            webapp::cancel_sign_in(*m_sign_in);
        m_sign_in.reset();
    }

    // Why a host that ended before it said anything did: Chromium does not run for root while its sandbox is
    // on (Qt WebEngine's switch and the Chromium switch the host passes on are the ways to turn it off).
    static webapp::HostFailure start_failure() {
        // The first variable counts only when it is exactly 1, while the other two are searched
        // for the switch among other arguments.
        const bool sandbox_off = qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1" ||
                                 qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox") ||
                                 qgetenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS").contains("--no-sandbox");
        return ::geteuid() == 0 && !sandbox_off ? webapp::HostFailure::RunsAsRoot : webapp::HostFailure::NotKnown;
    }

    // How the process ended, when it has, for the log.
    std::string exit_text() const {
        if (!m_process)
            return {};
        (void)m_process->waitForFinished(200);
        // The connection can close slightly before the process ends. If it is still running after
        // the short wait, nothing is added to the log line.
        if (m_process->state() != QProcess::NotRunning)
            return {};
        if (m_process->exitStatus() == QProcess::CrashExit)
            return " (it crashed)";
        return " (it exited with " + std::to_string(m_process->exitCode()) + ")";
    }

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<framework::ipc::JsonChannel> m_channel;
    bool m_heard_from_host = false;
    // Evaluations waiting for a reply, by call number. An entry leaves when its reply arrives or
    // the host is lost.
    std::map<std::uint64_t, webapp::ReplyCallback> m_calls;
    std::uint64_t m_next_call = 1;
    // Only the presence of a source's id matters; the value is true for each entry.
    std::map<std::string, bool> m_opened;
    // The source whose sign-in window is open, empty when there is none.
    std::optional<std::string> m_sign_in;
    bool m_key_sent = false;
    std::vector<nlohmann::json> m_waiting;  // asked before the cookie key went
    framework::tasks::TaskHandle m_key_task;
};

}  // namespace

// The environment variable wins when it is set and not empty; otherwise the program is expected
// beside the running one.
std::string web_host_program() {
    if (const QByteArray chosen = qgetenv("TOLVEX_WEBHOST"); !chosen.isEmpty())
        return chosen.toStdString();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tolvex-webhost")).toStdString();
}

void mount_web_host_link() {
    // Shared by the cleanup and the effects below, so the process is stopped when the last of them
    // lets go.
    auto link = std::make_shared<WebHostLink>();
    reactive::on_cleanup([link]() mutable { link.reset(); });
    for (const auto& app : webapp::WEB_APPS) {
        const auto entry = webapp::webapp_entry(app.id);
        // What the view was last asked to show, so that another source's reload leaves this one alone.
        auto shown = std::make_shared<std::pair<std::string, std::uint64_t>>();
        (void)reactive::create_effect([link, entry, shown, app = &app] {
            // All three values are read before the early return, so the effect follows each of
            // them even while the view is not wanted.
            const bool wanted = entry.wanted.get();
            const std::string url = entry.url.get();
            const std::uint64_t reloads = webapp::reload_requests().with([app](const auto& counts) {
                const auto found = counts.find(std::string(app->id));
                return found == counts.end() ? std::uint64_t{0} : found->second;
            });
            // Leaves the last shown pair untouched and the view open. If the address changed in
            // the meantime, the difference is noticed once the view is wanted again.
            if (!wanted)
                return;
            // The reload count is part of the pair, so going from 2 to 3 loads the page again even
            // though the address is the same.
            const auto asked = std::exchange(*shown, {url, reloads});
            // A host that has gone (or never came) is started again with the view.
            if (!link->is_open(app->id)) {
                link->open_hidden(*app);
                return;
            }
            if (asked != *shown)
                link->load(app->id, url);
        });
    }
    // The clear counts already acted on. An unknown source starts at 0, so a count of 0 does
    // nothing and the first clear, at 1, is sent once.
    auto seen = std::make_shared<std::map<std::string, std::uint64_t>>();
    (void)reactive::create_effect([link, seen] {
        const auto clears = webapp::profile_clears().get();
        for (const auto& [id, count] : clears) {
            if ((*seen)[id] != count)
                link->clear_profile(id);
            (*seen)[id] = count;
        }
    });
    (void)reactive::create_effect([link] {
        const auto source = webapp::sign_in_source().get();
        // Runs on every change, so choosing another source replaces the window and choosing none
        // just closes it.
        link->close_sign_in();
        if (!source)
            return;
        if (const auto* app = webapp::find_web_app(*source))
            link->open_sign_in(*app);
    });
}

}  // namespace tolvex::windows
