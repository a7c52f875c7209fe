#pragma once
// fetch_json: one HTTP request whose answer is read as JSON, for the sources' calls to web services.
// A status from 200 to 299 gives the body as a JSON value: a body of white space alone gives null, and a
// body that does not parse gives a JSON string holding the body text (so a caller looking for fields
// finds none). Any other status gives an error with that status and the service's own message, taken
// from the first of "/error/message", "/error_description" and "/error" that exists, when it is a
// string, else the body's first 200 characters. No answer at all (connection, name lookup, TLS, a
// time-out, a body over the cap) gives status 0 and the HTTP client's error. It never shows a toast.
// Replies are capped: a request allowing more than MAX_JSON_REPLY_BYTES is lowered to it.
// Engine thread only, inside a local task; cancelling the task cancels the request.

#include "framework/json/error.h"
#include "framework/net/http_request.h"
#include "framework/tasks/task.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvex::plugins {

inline constexpr std::size_t MAX_JSON_REPLY_BYTES = 4 * 1024 * 1024;
// A failed status's message falls back to this many characters of the body.
inline constexpr std::size_t ERROR_BODY_CHARACTERS = 200;

// The HTTP client's failure when no answer came (status 0), or kind Status with the status that came and
// the service's message.
struct FetchError : framework::net::HttpError {
    std::uint16_t status = 0;

    bool operator==(const FetchError&) const = default;
};

using JsonReply = std::expected<framework::json::Value, FetchError>;

[[nodiscard]] framework::tasks::Task<JsonReply> fetch_json(framework::net::HttpRequest request);

// The rules above applied to an answer that came (any status).
[[nodiscard]] JsonReply read_json_answer(std::uint16_t status, std::string_view body);

// The message of a failed status's body, as above.
[[nodiscard]] std::string error_message_of(std::string_view body);

}  // namespace tolvex::plugins
