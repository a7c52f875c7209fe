/*
 * Parses the head of the browser's callback request without keeping state between calls. The
 * listener calls is_callback_head_complete() as bytes arrive and passes the text to
 * read_callback_request() once the blank line is there. That function checks the request line,
 * then picks code, state and error out of the query, decoding each value with
 * decode_query_value(). It does not compare the state or require a parameter; the caller does
 * both.
 */
#include "plugins/oauth/oauth_callback.h"

#include "framework/core/percent_decode.h"

namespace tolvex::plugins::oauth {

namespace {

std::unexpected<CallbackError> refused(CallbackErrorKind kind, const char* text) {
    return std::unexpected(CallbackError{kind, text});
}

}  // namespace

bool is_callback_head_complete(std::string_view received) {
    // Lines ended by a bare \n are accepted as well as \r\n.
    return received.find("\r\n\r\n") != std::string_view::npos || received.find("\n\n") != std::string_view::npos;
}

std::optional<std::string> decode_query_value(std::string_view text) {
    namespace core = framework::core;
    return core::percent_decode(text, core::BadEscape::Refused, core::PlusSign::Space);
}

std::expected<CallbackQuery, CallbackError> read_callback_request(std::string_view head) {
    // The listener stops at the same limit while reading; this check keeps the rule for other
    // callers.
    if (head.size() > MAX_CALLBACK_HEAD_BYTES)
        return refused(CallbackErrorKind::TooLarge, "request too large");
    // Only the first line is examined and the headers are ignored. Without a newline the whole
    // text counts as that line.
    const std::size_t line_end = head.find('\n');
    std::string_view line = head.substr(0, line_end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::size_t first_space = line.find(' ');
    if (first_space == std::string_view::npos || line.substr(0, first_space) != "GET")
        return refused(CallbackErrorKind::NotGet, "not a GET request");
    const std::size_t second_space = line.find(' ', first_space + 1);
    if (second_space == std::string_view::npos || !line.substr(second_space + 1).starts_with("HTTP/1."))
        return refused(CallbackErrorKind::MalformedLine, "malformed request line");
    // For "GET /callback?code=a&state=b HTTP/1.1" the spaces are at 3 and 28, so the target is the
    // 24 characters from position 4.
    const std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
    const std::size_t question = target.find('?');
    // The path is compared undecoded, so "/callback/" or a path with escapes is refused.
    if (target.substr(0, question) != CALLBACK_PATH)
        return refused(CallbackErrorKind::WrongPath, "wrong path");
    CallbackQuery query;
    // A bare path is valid here and gives three empty fields; the listener then refuses it for its
    // missing state.
    if (question == std::string_view::npos)
        return query;
    std::string_view rest = target.substr(question + 1);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // Skips the empty pieces left by a doubled or trailing &.
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // A name without = counts as given with an empty value.
        const std::string_view raw = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        // Other names are skipped before decoding, so a broken escape in an unrelated parameter
        // does not refuse the request.
        std::optional<std::string>* slot = nullptr;
        if (name == "code")
            slot = &query.code;
        else if (name == "state")
            slot = &query.state;
        else if (name == "error")
            slot = &query.error;
        else
            continue;
        // An empty value counts as given, so "code=&code=x" is refused instead of letting the last
        // one win.
        if (slot->has_value())
            return refused(CallbackErrorKind::Repeated, "a parameter given twice");
        auto value = decode_query_value(raw);
        if (!value)
            return refused(CallbackErrorKind::MalformedEscape, "a malformed escape");
        // The limit applies to the decoded value: "%41" counts as one byte.
        if (value->size() > MAX_CALLBACK_VALUE_BYTES)
            return refused(CallbackErrorKind::TooLong, "a parameter too long");
        *slot = std::move(*value);
    }
    return query;
}

}  // namespace tolvex::plugins::oauth
