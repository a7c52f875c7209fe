/*
 * Keeps the shared state of the web sources' hidden pages and carries calls and sign-ins through
 * it. Requests (a page wanted, a reload, a profile to clear, a sign-in window) are written into
 * signals for the side that hosts the views to follow, and its reports come back through other
 * signals. webapp_call waits for a page to be ready, asks it through its ViewHandle and bounds the
 * wait; await_sign_in waits until report_sign_in or cancel_sign_in ends the phase. init must run
 * before anything that reads the context.
 */
#include "plugins/webapp/webapp_host.h"

#include "framework/core/fatal.h"
#include "framework/core/utf8_code_point.h"
#include "framework/core/utf8_prefix.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/future.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "plugins/webapp/web_apps.h"

#include <map>
#include <utility>

namespace tolvex::plugins::webapp {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

struct WebAppContext {
    std::map<std::string, WebAppEntry, std::less<>> entries;
    reactive::Signal<std::optional<std::string>> sign_in_source;
    reactive::Signal<SignInState> sign_in_state;
    reactive::Signal<std::map<std::string, std::uint64_t>> profile_clears;
    reactive::Signal<std::map<std::string, std::uint64_t>> reloads;
    reactive::Signal<WebHostState> host_state;
    reactive::Signal<HostFailure> host_failure;
};

// A host that has not started yet is not gone, so webapp_call goes on waiting for it.
bool is_gone(WebHostState state) {
    return state == WebHostState::CouldNotStart || state == WebHostState::Ended;
}

std::string source_name(std::string_view source_id) {
    const WebApp* app = find_web_app(source_id);
    return app ? std::string(app->name) : std::string(source_id);
}

// Counts up one source's entry of a counter map, which the link follows.
void count_up(const reactive::Signal<std::map<std::string, std::uint64_t>>& counters, std::string_view source_id) {
    // Read untracked, so the caller does not come to depend on the map it writes. A source not yet
    // in the map starts from 0 and becomes 1.
    auto counts = counters.get_untracked();
    ++counts[std::string(source_id)];
    counters.set(std::move(counts));
}

const reactive::ThreadSlot<WebAppContext>& webapp_context_slot() {
    static const reactive::ThreadSlot<WebAppContext> instance(WEBAPP_MISSING_MESSAGE);
    return instance;
}

// Ends a call whose page did not answer within the bound.
tasks::Task<void> bound_call(tasks::Promise<Reply> promise, ViewHandle view, std::uint64_t rpc_id) {
    co_await tasks::sleep(CALL_WAIT);
    // Abandoned before the promise is set, so a page answer that comes later finds no call and
    // cannot set the promise a second time.
    view.abandon(rpc_id);
    promise.set(std::unexpected(SourceError{SourceErrorKind::Unreachable, "no answer"}));
}

// Resets the sign-in signals when the waiting task ends or is dropped, which closes the window.
class SignInReset {
public:
    SignInReset(reactive::Signal<std::optional<std::string>> source, reactive::Signal<SignInState> state)
        : m_source(source), m_state(state) {}
    // A copy's destructor would reset the signals while the task still waits.
    SignInReset(const SignInReset&) = delete;
    SignInReset& operator=(const SignInReset&) = delete;
    ~SignInReset() {
        // A dropped task may be destroyed after its signals, so each is written only while it is
        // alive.
        if (m_source.is_alive())
            m_source.set(std::nullopt);
        if (m_state.is_alive())
            m_state.set(SignInState{});
    }

private:
    reactive::Signal<std::optional<std::string>> m_source;
    reactive::Signal<SignInState> m_state;
};

}  // namespace

void init() {
    WebAppContext context;
    for (const auto& app : WEB_APPS) {
        WebAppEntry entry{reactive::create_signal(web_app_addresses(app).start_url), ViewHandle{},
                          reactive::create_signal(false), reactive::create_signal(false),
                          reactive::create_signal(false)};
        context.entries.emplace(std::string(app.id), std::move(entry));
    }
    context.sign_in_source = reactive::create_signal(std::optional<std::string>{});
    context.sign_in_state = reactive::create_signal(SignInState{});
    context.profile_clears = reactive::create_signal(std::map<std::string, std::uint64_t>{});
    context.reloads = reactive::create_signal(std::map<std::string, std::uint64_t>{});
    context.host_state = reactive::create_signal(WebHostState::NotStarted);
    context.host_failure = reactive::create_signal(HostFailure::NotKnown);
    webapp_context_slot().set(std::move(context));
}

bool is_initialized() {
    return webapp_context_slot().is_set();
}

// An unknown id ends the program. The entry is handed out as a copy, but its view and signals
// still reach the shared state, so a signal set through the copy is seen by the others.
WebAppEntry webapp_entry(std::string_view source_id) {
    const auto& entries = webapp_context_slot().get().entries;
    const auto found = entries.find(source_id);
    if (found == entries.end())
        framework::core::fatal(NO_ENTRY_MESSAGE);
    return found->second;
}

reactive::Signal<std::optional<std::string>> sign_in_source() {
    return webapp_context_slot().get().sign_in_source;
}

reactive::Signal<SignInState> sign_in_state() {
    return webapp_context_slot().get().sign_in_state;
}

void start_webapp(std::string_view source_id) {
    const auto entry = webapp_entry(source_id);
    if (!entry.wanted.get_untracked())
        entry.wanted.set(true);
}

// The entry is looked up only for its check: an unknown id is fatal instead of adding a stray
// counter.
void clear_webapp_profile(std::string_view source_id) {
    (void)webapp_entry(source_id);
    count_up(webapp_context_slot().get().profile_clears, source_id);
}

void reload_webapp(std::string_view source_id) {
    const auto entry = webapp_entry(source_id);
    // Cleared before the count goes up, so the webapp_call that asked for the reload does not read
    // the old failure and give up.
    entry.load_failed.set(false);
    count_up(webapp_context_slot().get().reloads, source_id);
}

reactive::Signal<std::map<std::string, std::uint64_t>> reload_requests() {
    return webapp_context_slot().get().reloads;
}

reactive::Signal<WebHostState> web_host_state() {
    return webapp_context_slot().get().host_state;
}

HostFailure web_host_failure() {
    return webapp_context_slot().get().host_failure.get();
}

void report_web_host(WebHostState state, HostFailure why) {
    // The reason is set before the state, so a follower woken by the state reads the reason that
    // belongs to it. A state other than CouldNotStart resets it.
    webapp_context_slot().get().host_failure.set(state == WebHostState::CouldNotStart ? why : HostFailure::NotKnown);
    web_host_state().set(state);
}

// The tracked reads let a reactive caller follow changes. A gone host or a failed load outweighs a
// ready flag that is still set. Before init, or for an unknown id, the answer is NotAnswered,
// where webapp_entry would end the program.
PageReach page_reach(std::string_view source_id) {
    if (!is_initialized() || !find_web_app(source_id))
        return PageReach::NotAnswered;
    const WebAppEntry entry = webapp_entry(source_id);
    if (is_gone(web_host_state().get()) || entry.load_failed.get())
        return PageReach::OutOfReach;
    return entry.ready.get() ? PageReach::Answered : PageReach::NotAnswered;
}

std::string host_failure_text(std::string_view source_id, WebHostState state) {
    if (state == WebHostState::Ended)
        return framework::i18n::tr("webapp.host_ended", {{"name", source_name(source_id)}});
    return framework::i18n::tr(
        web_host_failure() == HostFailure::RunsAsRoot ? "webapp.host_failed_root" : "webapp.host_failed",
        {{"name", source_name(source_id)}});
}

std::string page_failure_text(std::string_view source_id) {
    return framework::i18n::tr("webapp.page_failed", {{"name", source_name(source_id)}});
}

reactive::Signal<std::map<std::string, std::uint64_t>> profile_clears() {
    return webapp_context_slot().get().profile_clears;
}

// Two waits follow each other: READY_WAIT bounds getting the page ready, then CALL_WAIT bounds its
// answer. The strings are taken by value because the coroutine may outlive the caller's own.
tasks::Task<Reply> webapp_call(std::string source_id, std::string expression) {
    start_webapp(source_id);
    const WebAppEntry entry = webapp_entry(source_id);
    const auto host = web_host_state();
    // Asked again after a failure: the page (and the host) get another chance.
    if (entry.load_failed.get_untracked() || is_gone(host.get_untracked()))
        reload_webapp(source_id);
    const tasks::Instant ready_by = tasks::clock().now() + READY_WAIT;
    // The states are looked at before the first sleep, so a ready page is asked without delay, and
    // a host still gone after the reload request ends the call at once.
    while (!entry.ready.get_untracked()) {
        if (is_gone(host.get_untracked()))
            co_return std::unexpected(
                SourceError{SourceErrorKind::Unreachable, host_failure_text(source_id, host.get_untracked())});
        if (entry.load_failed.get_untracked() || tasks::clock().now() >= ready_by)
            co_return std::unexpected(SourceError{SourceErrorKind::Unreachable, page_failure_text(source_id)});
        co_await tasks::sleep(READY_POLL);
    }
    auto [promise, future] = tasks::make_future<Reply>();
    // With no view attached the callback runs inside this call, so the future already has its
    // error when it is awaited.
    const std::uint64_t rpc_id = entry.view.call(expression, [promise](Reply reply) { promise.set(std::move(reply)); });
    const tasks::TaskHandle bound = tasks::spawn_local(bound_call(promise, entry.view, rpc_id));
    auto reply = co_await future;
    // Left running, the bound would set the same promise again after CALL_WAIT.
    bound.cancel();
    // The host went away while the page was asked: say so, not the link's own words.
    if (!reply && is_gone(host.get_untracked()))
        co_return std::unexpected(
            SourceError{SourceErrorKind::Unreachable, host_failure_text(source_id, host.get_untracked())});
    co_return reply;
}

tasks::Task<std::optional<std::string>> await_sign_in(std::string source_id) {
    start_webapp(source_id);
    const auto source = sign_in_source();
    const auto state = sign_in_state();
    // Cleared before the source is set, so a follower that opens the window finds a fresh phase
    // and not the end of the last sign-in.
    state.set(SignInState{});
    source.set(source_id);
    const SignInReset reset(source, state);
    while (state.get_untracked().phase == SignInPhase::Waiting)
        co_await tasks::sleep(SIGN_IN_POLL);
    // Copied out because reset clears the signal on return. A finished sign-in with an empty
    // account text still gives a string; only a cancelled one gives none.
    const SignInState ended = state.get_untracked();
    if (ended.phase == SignInPhase::Cancelled)
        co_return std::nullopt;
    co_return ended.account;
}

std::string plain_account_text(std::string_view text) {
    std::string plain;
    std::size_t at = 0;
    // The cap counts kept bytes, not dropped ones. The last character may pass it: a two-byte
    // character added one byte below the cap ends one byte over, and utf8_prefix then cuts the
    // text back.
    while (at < text.size() && plain.size() < ACCOUNT_TEXT_CAP) {
        const auto point = framework::core::decode_utf8_code_point(text, at);
        at += point.length;
        const char32_t c = point.value;
        // Control characters and the Unicode line and paragraph separators are left out, so an
        // account text stays on one line: "A", a newline and "B" become "AB".
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
            continue;
        framework::core::append_utf8(plain, c);
    }
    return std::string(framework::core::utf8_prefix(plain, ACCOUNT_TEXT_CAP));
}

bool report_sign_in(std::string_view source_id, std::string_view origin, std::string_view account) {
    const WebApp* app = find_web_app(source_id);
    const auto source = sign_in_source();
    // Only the source now being signed in counts, and only its first accepted report, as the phase
    // is no longer Waiting after that.
    if (!app || source.get_untracked() != std::optional<std::string>(std::string(source_id)) ||
        sign_in_state().get_untracked().phase != SignInPhase::Waiting)
        return false;
    if (origin != web_app_addresses(*app).origin) {
        framework::log::warn(LOG_TARGET, std::string(source_id) + ": a sign-in report from another origin is ignored");
        return false;
    }
    sign_in_state().set(SignInState{SignInPhase::Finished, plain_account_text(account)});
    return true;
}

void cancel_sign_in(std::string_view source_id) {
    if (sign_in_source().get_untracked() != std::optional<std::string>(std::string(source_id)))
        return;
    // Once a report has finished the sign-in, a later cancel, such as from the window closing,
    // leaves the account in place.
    if (sign_in_state().get_untracked().phase == SignInPhase::Waiting)
        sign_in_state().set(SignInState{SignInPhase::Cancelled, {}});
}

}  // namespace tolvex::plugins::webapp
