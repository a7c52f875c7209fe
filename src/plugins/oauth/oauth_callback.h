#pragma once
// The request a browser sends to the sign-in's loopback address when the service hands the user back:
// "GET /callback?code=…&state=…" (or "error=…"). Any local process can connect to that port, so the
// request is read as untrusted: its head is capped in size, its query values in length, a name given twice
// or a malformed escape refuses the whole request, and only the exact path counts.
// Pure functions; any thread.

#include "framework/core/error.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::oauth {

// A request head longer than this is refused before it ends.
inline constexpr std::size_t MAX_CALLBACK_HEAD_BYTES = 8 * 1024;
// A code, state or error value longer than this refuses the request.
inline constexpr std::size_t MAX_CALLBACK_VALUE_BYTES = 2 * 1024;
inline constexpr std::string_view CALLBACK_PATH = "/callback";

struct CallbackQuery {
    std::optional<std::string> code;
    std::optional<std::string> state;
    std::optional<std::string> error;

    bool operator==(const CallbackQuery&) const = default;
};

// Whether `received` holds a whole request head (its blank line).
[[nodiscard]] bool is_callback_head_complete(std::string_view received);

// Why a request head is refused; the listener answers a request for another path as not found, any
// other refusal as a bad request.
enum class CallbackErrorKind {
    TooLarge,         // the head is longer than MAX_CALLBACK_HEAD_BYTES
    NotGet,           // another method
    MalformedLine,    // a request line without a target or an HTTP/1 version
    WrongPath,        // a path other than CALLBACK_PATH
    Repeated,         // a code, state or error given twice
    MalformedEscape,  // a value with a broken percent escape
    TooLong,          // a value longer than MAX_CALLBACK_VALUE_BYTES
};

// The kind, and a short text for the log that never repeats a value from the request.
using CallbackError = framework::core::Error<CallbackErrorKind>;

// Reads a whole request head: the method must be GET, the path exactly CALLBACK_PATH.
[[nodiscard]] std::expected<CallbackQuery, CallbackError> read_callback_request(std::string_view head);

// Decodes one query value ('+' is a space); none for a malformed escape.
[[nodiscard]] std::optional<std::string> decode_query_value(std::string_view text);

}  // namespace tolvex::plugins::oauth
