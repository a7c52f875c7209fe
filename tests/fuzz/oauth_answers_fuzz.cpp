// The answers a browser sign-in reads: the loopback request a local process or browser sends (first byte
// even), or the token endpoint's reply and the stored token text (first byte odd). Promises held: a read
// request's values stay under their cap; read tokens are non-empty and under their cap, and their stored
// form reads back as the same tokens.

#include "framework/json/parse.h"
#include "fuzz/support/fuzz_support.h"
#include "plugins/oauth/oauth_callback.h"
#include "plugins/oauth/oauth_tokens.h"

#include <cstdint>
#include <string_view>

namespace {

namespace oauth = tolvex::plugins::oauth;
using tolvex::fuzz::check;

void check_value(const std::optional<std::string>& value) {
    check(!value || value->size() <= oauth::MAX_CALLBACK_VALUE_BYTES, "a callback value past its cap");
}

void check_tokens(const oauth::OAuthTokens& tokens) {
    check(!tokens.access_token.empty() && tokens.access_token.size() <= oauth::MAX_TOKEN_BYTES,
          "an access token empty or past its cap");
    check(!tokens.refresh_token || tokens.refresh_token->size() <= oauth::MAX_TOKEN_BYTES,
          "a refresh token past its cap");
    check(oauth::read_stored_tokens(oauth::write_stored_tokens(tokens)) == tokens,
          "stored tokens read back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        (void)oauth::is_callback_head_complete(bytes);
        if (const auto query = oauth::read_callback_request(bytes)) {
            check_value(query->code);
            check_value(query->state);
            check_value(query->error);
        } else {
            check(!query.error().message.empty(), "a refused request without a reason");
        }
        return 0;
    }
    if (const auto value = framework::json::parse_lenient(bytes, oauth::MAX_TOKEN_REPLY_BYTES)) {
        if (const auto tokens = oauth::read_token_reply(*value, 1'700'000'000'000))
            check_tokens(*tokens);
    }
    if (const auto stored = oauth::read_stored_tokens(bytes))
        check_tokens(*stored);
    return 0;
}
