#pragma once
// The web source host's state and calls: one entry per web source (the address its hidden view shows,
// the handle scripts run through, whether the view is ready, whether it is wanted), and the two signals
// of the sign-in flow (which source signs in, and how it went). The main window mounts a source's hidden
// view while `wanted` is set and its sign-in window while `sign_in_source` names it.
// A sign-in report counts only when it comes from the source's own origin while that source signs in;
// its account text is kept as plain text, capped. Waits are bounded: the view's readiness, each call.
// The link to the web host reports how the host process and each page fare, so a call ends at once, in
// words a user reads, when the web engine could not start or a page could not load; a later call asks
// for the page (and the host) again, which is what "Try again" does.
// Engine thread only; init runs once, in the root (through plugins::init).

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "plugins/webapp/view_handle.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::webapp {

inline constexpr const char* WEBAPP_MISSING_MESSAGE = "webapp::init runs in the root";
inline constexpr const char* NO_ENTRY_MESSAGE = "no entry found for key";
inline constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::plugins::webapp";

// How long a call waits for the hidden view to be ready, and for the page's answer.
inline constexpr std::chrono::seconds READY_WAIT{20};
inline constexpr std::chrono::seconds CALL_WAIT{15};
inline constexpr std::chrono::milliseconds READY_POLL{100};
inline constexpr std::chrono::milliseconds SIGN_IN_POLL{250};
// The account text a page reports is kept to this many bytes.
inline constexpr std::size_t ACCOUNT_TEXT_CAP = 256;
// The expression a signed-in check evaluates, and how many tries a start's check makes, 1 s apart.
inline constexpr const char* SIGNED_IN_EXPRESSION = "window.__tolvex.signedIn()";
inline constexpr int VERIFY_TRIES = 30;
inline constexpr std::chrono::seconds VERIFY_PAUSE{1};

struct WebAppEntry {
    framework::reactive::Signal<std::string> url;
    ViewHandle view;
    framework::reactive::Signal<bool> ready;
    framework::reactive::Signal<bool> wanted;
    framework::reactive::Signal<bool> load_failed;  // the page's last load failed (no network, no server)
};

// The web host process, as the link to it saw it last: not asked for yet, running, or gone, either
// before it said anything (it could not start: a missing engine, a sandbox it cannot set up) or later.
enum class WebHostState : std::uint8_t { NotStarted, Running, CouldNotStart, Ended };

enum class SignInPhase : std::uint8_t { Waiting, Cancelled, Finished };

struct SignInState {
    SignInPhase phase = SignInPhase::Waiting;
    std::string account;  // the finished sign-in's account text

    bool operator==(const SignInState&) const = default;
};

// Makes the four entries, the two sign-in signals and the host's state under the current owner.
void init();
// True once init ran on this thread.
[[nodiscard]] bool is_initialized();

[[nodiscard]] WebAppEntry webapp_entry(std::string_view source_id);
[[nodiscard]] framework::reactive::Signal<std::optional<std::string>> sign_in_source();
[[nodiscard]] framework::reactive::Signal<SignInState> sign_in_state();

// Asks for the source's hidden view (sets `wanted` once).
void start_webapp(std::string_view source_id);

// Asks for the source's page again (and the web host, when it is gone): each request counts up the
// source's reload counter, which the link follows.
void reload_webapp(std::string_view source_id);
[[nodiscard]] framework::reactive::Signal<std::map<std::string, std::uint64_t>> reload_requests();

// Why a web host could not start, where the link can tell: the engine does not run for the root user
// while its sandbox is on, which the user can change by starting the program as themselves.
enum class HostFailure : std::uint8_t { NotKnown, RunsAsRoot };

// The web host's state, and with CouldNotStart why; the link is their writer.
[[nodiscard]] framework::reactive::Signal<WebHostState> web_host_state();
[[nodiscard]] HostFailure web_host_failure();
void report_web_host(WebHostState state, HostFailure why = HostFailure::NotKnown);
// How a source's page fared this run: not asked for or not loaded yet, loaded (it has answered), or out of
// reach (its load failed, or the web host is gone). Tracked; NotAnswered before init.
enum class PageReach : std::uint8_t { NotAnswered, Answered, OutOfReach };
[[nodiscard]] PageReach page_reach(std::string_view source_id);

// The user's words for a source whose page cannot be had: the engine did not start (and, where it is
// known, what to do about it) or stopped, or the page did not load.
[[nodiscard]] std::string host_failure_text(std::string_view source_id, WebHostState state);
[[nodiscard]] std::string page_failure_text(std::string_view source_id);

// Asks the web host to clear the source's profile (cookies, cache), so that a signed-out service does not
// stay signed in behind the program's back. Each request counts up the source's clear counter.
void clear_webapp_profile(std::string_view source_id);
[[nodiscard]] framework::reactive::Signal<std::map<std::string, std::uint64_t>> profile_clears();

// Evaluates `expression` in the source's hidden view, waiting at most READY_WAIT for it to be ready and
// CALL_WAIT for the answer (a promise's answer comes later over the bridge). It ends at once with the
// texts above when the host is gone or the page's load failed; a call after such a failure asks again.
[[nodiscard]] framework::tasks::Task<Reply> webapp_call(std::string source_id, std::string expression);

// Opens the source's sign-in and waits for it: the account text of a finished sign-in, none when it was
// cancelled. Dropping the task closes the sign-in window and resets both signals.
[[nodiscard]] framework::tasks::Task<std::optional<std::string>> await_sign_in(std::string source_id);

// A page's report that the user signed in, from `origin`: taken only while that source signs in and only
// from its own origin. True when it was taken.
bool report_sign_in(std::string_view source_id, std::string_view origin, std::string_view account);
// The sign-in window of the source was closed by the user.
void cancel_sign_in(std::string_view source_id);

// The account text as the program keeps it: control characters dropped, at most ACCOUNT_TEXT_CAP bytes.
[[nodiscard]] std::string plain_account_text(std::string_view text);

}  // namespace tolvex::plugins::webapp
