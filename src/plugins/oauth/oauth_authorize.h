#pragma once
// oauth_authorize: a source's sign-in through the system browser, the authorisation-code flow with PKCE.
// It opens the loopback listener (127.0.0.1, the fixed port or one the system chooses, only for the
// flow's length), opens the service's authorisation address in the browser with the S256 challenge and
// a fresh `state`, waits a bounded time for the one answer with that state, exchanges the code for
// tokens at the token address (the reply capped and checked) and keeps them in the credential entry
// "<source>.oauth"; the source then counts as signed in. No code, state or token is ever logged.
// Engine thread only, inside a local task; dropping the task closes the port.

#include "framework/tasks/task.h"
#include "plugins/source/source_error.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tolvex::plugins::oauth {

inline constexpr std::uint16_t OAUTH_CALLBACK_PORT = 43821;
// How long the browser has to hand the user back.
inline constexpr std::chrono::minutes OAUTH_WAIT{5};

struct OAuthRequest {
    std::string source_id;
    std::string authorize_url;  // https, or http on 127.0.0.1
    std::string token_url;      // https, or http on 127.0.0.1
    std::string client_id;
    std::vector<std::string> scopes;
    // 0: a port the system chooses, for a service that takes any loopback port in its redirect address.
    std::uint16_t port = OAUTH_CALLBACK_PORT;
};

// "http://127.0.0.1:<port>/callback".
[[nodiscard]] std::string redirect_address(std::uint16_t port = OAUTH_CALLBACK_PORT);

// The address the browser is sent to: the authorisation address with the flow's query added.
[[nodiscard]] std::string authorization_address(const OAuthRequest& request, const std::string& state,
                                                const std::string& challenge);

// The whole flow; the error's message is a text to show the user. Its kind: Local for what this program
// could not do (no client id, addresses that are not https, the port, the browser, the credential store),
// Cancelled for a sign-in that ended without a code, the token request's own (Unreachable for one that may
// pass, Refused for a grant the service refused) or Unreadable for a token reply that is no reply.
[[nodiscard]] framework::tasks::Task<std::expected<void, SourceError>> oauth_authorize(OAuthRequest request);

}  // namespace tolvex::plugins::oauth
