/*
 * Runs a browser sign-in from the first check to the stored tokens, as one coroutine.
 * oauth_authorize() opens the callback listener, sends the browser to the address built by
 * authorization_address(), and waits on a future. The listener, the browser launch and a timer
 * share the promise behind that future, and the Waited value tells which of them ended the wait. A
 * code is then exchanged at the token address, and the source is marked as signed in only after
 * its tokens are stored.
 */
#include "plugins/oauth/oauth_authorize.h"

#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/net/percent_encode.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/future.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "plugins/http/fetch_json.h"
#include "plugins/oauth/callback_listener.h"
#include "plugins/oauth/oauth_tokens.h"
#include "plugins/store/plugin_store.h"
#include "secrets/secrets.h"

#include <optional>

namespace tolvex::plugins::oauth {

namespace fw = framework;
namespace tasks = framework::tasks;

namespace {

// Answered means that a matching request came back, which may still carry an error instead of a
// code.
enum class WaitEnd : std::uint8_t { Answered, BrowserFailed, TimedOut };

struct Waited {
    WaitEnd end = WaitEnd::TimedOut;
    // Filled only when `end` is Answered; the other two ends leave it empty.
    CallbackOutcome outcome;
};

bool is_allowed_endpoint(std::string_view address) {
    return address.starts_with("https://") || address.starts_with("http://127.0.0.1:") ||
           address.starts_with("http://127.0.0.1/");
}

// Ends the wait when no answer comes. The caller cancels this task as soon as the future resolves
// for another reason.
tasks::Task<void> end_after(tasks::Promise<Waited> promise, tasks::Duration wait) {
    co_await tasks::sleep(wait);
    promise.set(Waited{WaitEnd::TimedOut, {}});
}

// Serves both the query of the authorisation address and the body of the token request. Names and
// values are encoded before the joining = and & are added, so these keep their meaning as
// separators. Fields keep the order given.
std::string form_body(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += fw::net::percent_encode(name) + "=" + fw::net::percent_encode(value);
    }
    return body;
}

void mark_signed_in(const std::string& source_id) {
    // Without the store there is no state to update; the tokens are already in the credential
    // entry by then, so the sign-in still counts as a success.
    if (!is_plugin_store_ready())
        return;
    const auto store = plugin_store();
    // Works on a copy and sets it back whole, so the change reaches the store in one step.
    auto states = store.get_untracked();
    states[source_id].signed_in = true;
    store.set(std::move(states));
}

}  // namespace

// Used for both the authorisation address and the token request, so the two name the same address
// as long as they get the same port.
std::string redirect_address(std::uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/callback";
}

std::string authorization_address(const OAuthRequest& request, const std::string& state, const std::string& challenge) {
    std::string scopes;
    // Scopes are joined by single spaces and encoded as one value later: "a" and "b" become "a b"
    // first.
    for (const auto& scope : request.scopes)
        scopes += (scopes.empty() ? "" : " ") + scope;
    std::string address = request.authorize_url;
    // An authorisation address that already has a query, such as one ending in ?x=1, is continued
    // with & so that its own parameters stay.
    address += request.authorize_url.find('?') == std::string::npos ? '?' : '&';
    address += form_body({{"response_type", "code"},
                          {"client_id", request.client_id},
                          {"redirect_uri", redirect_address(request.port)},
                          {"code_challenge", challenge},
                          {"code_challenge_method", "S256"},
                          {"state", state}});
    // Without scopes the parameter is left out instead of being sent empty.
    if (!scopes.empty())
        address += "&scope=" + fw::net::percent_encode(scopes);
    return address;
}

// The request is taken by value because the coroutine outlives the call: `source` refers into this
// copy across each co_await.
tasks::Task<std::expected<void, SourceError>> oauth_authorize(OAuthRequest request) {
    const std::string& source = request.source_id;
    if (request.client_id.empty())
        co_return std::unexpected(SourceError{SourceErrorKind::Local, fw::i18n::tr("plugins.need_client_id")});
    // Both addresses are checked before a port is opened or the browser is started, so a bad token
    // address does not surface only after the user has signed in.
    if (!is_allowed_endpoint(request.authorize_url) || !is_allowed_endpoint(request.token_url))
        co_return std::unexpected(SourceError{SourceErrorKind::Local, "the sign-in addresses must be https"});

    // The verifier stays in this program until the token request; the browser gets only its
    // challenge. The state goes to both the browser and the listener, which compares the two.
    const std::string verifier = random_url_token();
    const std::string state = random_url_token();
    auto [promise, future] = tasks::make_future<Waited>();
    // The listener is opened before the browser, so that the redirect finds the port open however
    // fast it comes.
    auto listener = CallbackListener::open(request.port, state, [promise](CallbackOutcome outcome) {
        promise.set(Waited{WaitEnd::Answered, std::move(outcome)});
    });
    if (!listener) {
        fw::log::warn(OAUTH_LOG_TARGET, "oauth: " + source + ": " + listener.error());
        co_return std::unexpected(listener.error());
    }
    // With port 0 the system chose one: the addresses name the port that is listened on.
    request.port = (*listener)->port();
    fw::desktop::desktop_services().open_address(authorization_address(request, state, pkce_challenge(verifier)),
                                                 [promise](auto opened) {
                                                     // A successful launch resolves nothing: the wait
                                                     // then goes on until the callback or the timer.
                                                     if (!opened)
                                                         promise.set(Waited{WaitEnd::BrowserFailed, {}});
                                                 });
    const tasks::TaskHandle bound = tasks::spawn_local(end_after(promise, OAUTH_WAIT));
    const Waited waited = co_await future;
    bound.cancel();
    // Destroys the listener held inside the expected, so the port closes before the token exchange
    // begins. If the task is dropped earlier, the listener goes with the coroutine's frame.
    listener->reset();

    if (waited.end == WaitEnd::BrowserFailed)
        co_return std::unexpected(SourceError{SourceErrorKind::Local, fw::i18n::tr("plugins.browser_failed")});
    // A timeout and an answer that holds only an error both end as Cancelled. If an answer holds a
    // code and an error, the code is used.
    if (waited.end == WaitEnd::TimedOut || !waited.outcome.code) {
        fw::log::info(OAUTH_LOG_TARGET, "oauth: " + source + ": the sign-in ended without a code");
        co_return std::unexpected(SourceError{SourceErrorKind::Cancelled, fw::i18n::tr("plugins.sign_in_cancelled")});
    }

    fw::net::HttpRequest exchange;
    exchange.method = "POST";
    exchange.address = request.token_url;
    exchange.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    // request.port was replaced by the real port above, so redirect_uri here equals the one the
    // browser was sent with.
    exchange.body = form_body({{"grant_type", "authorization_code"},
                               {"code", *waited.outcome.code},
                               {"redirect_uri", redirect_address(request.port)},
                               {"client_id", request.client_id},
                               {"code_verifier", verifier}});
    // The body holds the code and the verifier: it never follows a redirect anywhere.
    exchange.options.follow_redirects = false;
    exchange.options.cross_origin_redirects = fw::net::CrossOriginRedirects::Refuse;
    exchange.options.max_response_bytes = MAX_TOKEN_REPLY_BYTES;
    auto fetching = fetch_json(std::move(exchange));
    const JsonReply reply = co_await std::move(fetching);
    if (!reply) {
        fw::log::warn(OAUTH_LOG_TARGET, "oauth: " + source + ": the token exchange failed with status " +
                                            std::to_string(reply.error().status));
        // The message is shown to the user, so an empty one gets a general text.
        SourceError failed = source_error_of(reply.error());
        if (failed.message.empty())
            failed.message = "the token exchange failed";
        co_return std::unexpected(std::move(failed));
    }
    // The lifetime is counted from the moment the reply is read, on the wall clock, because the
    // resulting time is stored and read back later.
    auto tokens = read_token_reply(*reply, tasks::clock().wall_ms());
    if (!tokens) {
        fw::log::warn(OAUTH_LOG_TARGET, "oauth: " + source + ": the token reply is refused: " + tokens.error());
        co_return std::unexpected(tokens.error());
    }
    // Storing comes before marking: if it fails, the source does not appear signed in without
    // tokens to use.
    auto storing = secrets::secret_set(secrets::oauth_entry_name(source), write_stored_tokens(*tokens));
    const auto stored = co_await std::move(storing);
    if (!stored)
        co_return std::unexpected(SourceError{SourceErrorKind::Local, stored.error().message});
    fw::log::info(OAUTH_LOG_TARGET, "oauth: " + source + ": signed in");
    mark_signed_in(source);
    co_return std::expected<void, SourceError>{};
}

}  // namespace tolvex::plugins::oauth
