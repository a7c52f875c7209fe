#pragma once
// The tokens of a source signed in through the system browser: read from the service's token reply
// (untrusted: types checked, each token capped, a lifetime outside reason refused) and kept as one JSON
// text in the credential entry "<source>.oauth" ({"access_token", "refresh_token", "expires_at_ms"}).
// Also the PKCE pair: a fresh verifier and its S256 challenge, and a fresh `state`.
// Pure functions apart from the random source; any thread.

#include "framework/json/error.h"
#include "plugins/source/source_error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::oauth {

// A token longer than this makes the reply unreadable.
inline constexpr std::size_t MAX_TOKEN_BYTES = 8 * 1024;
// A reply's lifetime ("expires_in", seconds) above this is refused as nonsense.
inline constexpr std::int64_t MAX_EXPIRES_IN_SECONDS = 10LL * 365 * 24 * 3600;
// The token endpoint's reply may not be larger than this.
inline constexpr std::size_t MAX_TOKEN_REPLY_BYTES = 64 * 1024;

struct OAuthTokens {
    std::string access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::int64_t> expires_at_ms;

    bool operator==(const OAuthTokens&) const = default;
};

// Reads the token endpoint's JSON reply, received at `now_ms`. The error (kind Unreadable) never holds a
// token.
[[nodiscard]] std::expected<OAuthTokens, SourceError> read_token_reply(const framework::json::Value& reply,
                                                                       std::int64_t now_ms);

// The stored form, and reading it back (none for anything else).
[[nodiscard]] std::string write_stored_tokens(const OAuthTokens& tokens);
[[nodiscard]] std::optional<OAuthTokens> read_stored_tokens(std::string_view text);

// 43 characters of the URL-safe Base64 alphabet from 32 random bytes: a PKCE verifier or a `state`.
[[nodiscard]] std::string random_url_token();
// The S256 challenge of a verifier: unpadded URL-safe Base64 of its SHA-256.
[[nodiscard]] std::string pkce_challenge(std::string_view verifier);

}  // namespace tolvex::plugins::oauth
