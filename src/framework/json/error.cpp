#include "framework/json/error.h"

#include "framework/core/utf8_prefix.h"
#include "framework/json/number_text.h"
#include "framework/json/string_text.h"

namespace framework::json {

namespace {

// Error texts end up in log lines; a long stored string is cut so that one bad value cannot flood the log.
constexpr std::size_t MAX_DESCRIBED_STRING_BYTES = 64;

Error make(ErrorKind kind, std::string text) {
    return Error{kind, std::move(text)};
}

// A word read from the record (an unknown variant, a repeated key) between back-quotes, as the error
// wording has it. The word is outside data and the text reaches the log, so it may not end the quoting
// or expand anything where the text is pasted into a shell: back-quote, dollar and backslash get a
// backslash, and a long word is cut like a described string.
std::string ticked_word(std::string_view word) {
    const std::string_view shown = core::utf8_prefix(word, MAX_DESCRIBED_STRING_BYTES);
    std::string out = "`";
    for (const char c : shown) {
        if (c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    if (shown.size() < word.size())
        out += "…";
    return out + "`";
}

}  // namespace

std::string describe(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return value.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Value::value_t::number_integer:
            return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Value::value_t::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Value::value_t::number_float: {
            std::string out = "floating point `";
            append_f64(out, value.get<double>());
            return out + "`";
        }
        case Value::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            auto shown = core::utf8_prefix(text, MAX_DESCRIBED_STRING_BYTES);
            std::string out = "string ";
            append_quoted(out, shown);
            if (shown.size() < text.size())
                out.insert(out.size() - 1, "…");
            return out;
        }
        case Value::value_t::array:
            return "sequence";
        case Value::value_t::object:
            return "map";
        case Value::value_t::binary:
        case Value::value_t::discarded:
            break;
    }
    return "value";
}

Error invalid_type(const Value& value, std::string_view expected) {
    return make(ErrorKind::Type, "invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Error invalid_value(const Value& value, std::string_view expected) {
    return make(ErrorKind::Value, "invalid value: " + describe(value) + ", expected " + std::string(expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
    return make(ErrorKind::Length, "invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

Error missing_field(std::string_view key) {
    return make(ErrorKind::Missing, "missing field `" + std::string(key) + "`");
}

Error duplicate_field(std::string_view key) {
    return make(ErrorKind::Duplicate, "duplicate field " + ticked_word(key));
}

Error unknown_variant(std::string_view word, std::span<const std::string_view> words) {
    std::string text = "unknown variant " + ticked_word(word) + ", ";
    auto ticked = [](std::string_view w) { return "`" + std::string(w) + "`"; };
    if (words.empty()) {
        text += "there are no variants";
    } else if (words.size() == 1) {
        text += "expected " + ticked(words[0]);
    } else if (words.size() == 2) {
        text += "expected " + ticked(words[0]) + " or " + ticked(words[1]);
    } else {
        text += "expected one of ";
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += ticked(words[i]);
        }
    }
    return make(ErrorKind::Variant, std::move(text));
}

}  // namespace framework::json
