/*
 * Runs an HTTP request and folds whatever comes back into a JsonReply. fetch_json caps the
 * request, awaits it and hands the status and body to read_json_answer, which turns to
 * error_message_of for a status outside 200 to 299. Both readers parse under the same byte cap.
 */
#include "plugins/http/fetch_json.h"

#include "framework/json/parse.h"
#include "framework/net/http_fetch.h"

#include <algorithm>
#include <array>

namespace tolvex::plugins {

namespace json = framework::json;
namespace net = framework::net;

namespace {

// Order matters: for {"error":"invalid_grant","error_description":"expired"} the description wins
// over the bare code, because "/error" is tried last.
constexpr std::array<const char*, 3> ERROR_POINTERS = {"/error/message", "/error_description", "/error"};

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

// The first `count` characters (UTF-8 sequences, counted by their lead bytes) of `text`.
std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes (10xxxxxx) are not counted, so a cut lands just before a lead byte:
        // the first two characters of "aéb" are the 3 bytes of "aé".
        if ((byte & 0xC0) == 0x80)
            continue;
        if (seen == count)
            return text.substr(0, i);
        ++seen;
    }
    return text;
}

}  // namespace

std::string error_message_of(std::string_view body) {
    if (auto value = json::parse_lenient(body, MAX_JSON_REPLY_BYTES)) {
        for (const char* pointer : ERROR_POINTERS) {
            const json::Value::json_pointer at(pointer);
            if (!value->contains(at))
                continue;
            const json::Value& found = value->at(at);
            if (found.is_string())
                return found.get<std::string>();
            // A pointer that exists but holds no string ends the search: {"error":{"code":5}}
            // falls back to the body text.
            break;
        }
    }
    return std::string(first_characters(body, ERROR_BODY_CHARACTERS));
}

JsonReply read_json_answer(std::uint16_t status, std::string_view body) {
    if (status < 200 || status > 299)
        return std::unexpected(FetchError{{net::HttpErrorKind::Status, error_message_of(body)}, status});
    // Tested before parsing, so an empty body gives null however the parser would take blank text.
    if (is_blank(body))
        return json::Value(nullptr);
    if (auto value = json::parse_lenient(body, MAX_JSON_REPLY_BYTES))
        return std::move(*value);
    return json::Value(std::string(body));
}

framework::tasks::Task<JsonReply> fetch_json(net::HttpRequest request) {
    request.options.max_response_bytes = std::min(request.options.max_response_bytes, MAX_JSON_REPLY_BYTES);
    auto pending = net::fetch(std::move(request));
    net::HttpAnswer answer = co_await pending;
    if (!answer)
        co_return std::unexpected(FetchError{std::move(answer.error()), 0});
    co_return read_json_answer(answer->status, answer->body);
}

}  // namespace tolvex::plugins
