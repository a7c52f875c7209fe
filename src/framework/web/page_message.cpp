/*
 * Turns text from a page into JSON values under size and depth limits, and host values into capped
 * text. Both decoders run one sequence of size, nesting depth and parse, so a value is built only
 * from text that passed the limits. Evaluation replies also lose their one-key wrapper, whose key
 * tells a result from a script error. Failures come back as error values.
 */
#include "framework/web/page_message.h"

#include "framework/core/utf8_prefix.h"

namespace framework::web {

namespace {

std::expected<nlohmann::json, WebError> parse_capped(std::string_view text, std::size_t size_cap, std::size_t depth_cap,
                                                     std::string_view what) {
    if (text.size() > size_cap)
        return std::unexpected(WebError{WebErrorKind::TooLarge,
                                        std::string(what) + " larger than " + std::to_string(size_cap) + " bytes"});
    // Works on the raw text, before a value is built; a depth equal to the cap passes.
    if (json_nesting_depth(text, depth_cap) > depth_cap)
        return std::unexpected(WebError{WebErrorKind::TooLarge, std::string(what) + " nested deeper than " +
                                                                    std::to_string(depth_cap) + " levels"});
    // With exceptions off, a parse failure yields a discarded value, which is tested next.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::unexpected(WebError{WebErrorKind::Malformed, std::string(what) + " is not JSON"});
    return value;
}

}  // namespace

// Counts open brackets in one pass without checking that their kinds match. It stops at the first
// level past the limit, so with limit 2 the text "[[[[" gives 3, not 4: a result above the limit
// means only "too deep".
std::size_t json_nesting_depth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string do not nest, and an escaped quote does not end the string.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                ++depth;
                if (depth > deepest) {
                    deepest = depth;
                    if (deepest > limit)
                        return deepest;
                }
                break;
            case ']':
            case '}':
                // An unbalanced close is left for the parser to refuse.
                if (depth > 0)
                    --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::expected<nlohmann::json, WebError> decode_page_message(std::string_view text) {
    return parse_capped(text, MESSAGE_SIZE_CAP, MESSAGE_DEPTH_CAP, "message");
}

std::expected<nlohmann::json, WebError> decode_evaluation_reply(std::string_view text) {
    // The envelope adds one level around the script's value.
    auto envelope = parse_capped(text, EVALUATION_REPLY_CAP, MESSAGE_DEPTH_CAP + 1, "evaluation reply");
    if (!envelope)
        return std::unexpected(envelope.error());
    // Exactly one key is allowed, so a reply holding both "ok" and "err" is refused instead of one
    // being picked.
    if (!envelope->is_object() || envelope->size() != 1)
        return std::unexpected(WebError{WebErrorKind::Malformed, "evaluation reply has no result"});
    if (auto ok = envelope->find("ok"); ok != envelope->end())
        return std::move(*ok);
    if (auto err = envelope->find("err"); err != envelope->end() && err->is_string())
        return std::unexpected(WebError{
            WebErrorKind::ScriptError,
            "script error: " + std::string(core::utf8_prefix(err->get_ref<const std::string&>(), ERROR_TEXT_CAP))});
    return std::unexpected(WebError{WebErrorKind::Malformed, "evaluation reply has no result"});
}

std::expected<std::string, WebError> encode_host_message(const nlohmann::json& value) {
    // Compact output; invalid UTF-8 is replaced, where the default handler would throw.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > MESSAGE_SIZE_CAP)
        return std::unexpected(
            WebError{WebErrorKind::TooLarge, "message larger than " + std::to_string(MESSAGE_SIZE_CAP) + " bytes"});
    return text;
}

}  // namespace framework::web
