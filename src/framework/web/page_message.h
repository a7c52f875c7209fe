#pragma once
// Reading what pages send: bridge messages and evaluation replies are JSON texts from untrusted
// pages, so each is capped in size and nesting before it is parsed, and a fault gives an error value.
// Also the host's side of posting: a value written as the JSON text a page receives.
// Pure functions; any thread.

#include "framework/web/web_error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace framework::web {

// One bridge message, as JSON text (UTF-8 bytes). The largest message the program's page scripts send
// (a page of catalogue results) stays far below it.
inline constexpr std::size_t MESSAGE_SIZE_CAP = 1 << 20;
// Arrays and objects nested deeper than this are refused; the program's messages nest a few levels.
inline constexpr std::size_t MESSAGE_DEPTH_CAP = 64;
// One evaluation reply, as JSON text: larger than a message, since scripts may read whole lists.
inline constexpr std::size_t EVALUATION_REPLY_CAP = 8 << 20;
// An error text from a page is kept to this many bytes (cut at a character boundary).
inline constexpr std::size_t ERROR_TEXT_CAP = 1024;

// The deepest nesting of arrays and objects in a JSON text, strings skipped; stops counting past
// `limit` + 1 so that a hostile text costs one pass.
[[nodiscard]] std::size_t json_nesting_depth(std::string_view text, std::size_t limit);

// A bridge message: at most MESSAGE_SIZE_CAP bytes and MESSAGE_DEPTH_CAP levels of JSON.
[[nodiscard]] std::expected<nlohmann::json, WebError> decode_page_message(std::string_view text);

// The reply of an evaluation, as the evaluation wrapper writes it: {"ok":value} or {"err":"text"}.
[[nodiscard]] std::expected<nlohmann::json, WebError> decode_evaluation_reply(std::string_view text);

// The JSON text the page's listeners receive; invalid UTF-8 in strings is replaced.
[[nodiscard]] std::expected<std::string, WebError> encode_host_message(const nlohmann::json& value);

}  // namespace framework::web
