#pragma once
// JSON values and the errors of reading and writing them.
// Error texts follow one fixed wording ("duplicate field `volume`", "missing field `id`", "invalid length 9,
// expected an array of length 10", "unknown variant `x`, expected one of `a`, `b`") so that stored-record
// warnings read the same everywhere. Any thread: these are plain values.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace framework::json {

// A parsed JSON value. Objects keep their members sorted by key; readers look members up by name.
using Value = nlohmann::json;

enum class ErrorKind {
    Syntax,     // not JSON at all
    Trailing,   // something other than whitespace after the value
    Depth,      // arrays and objects nested too deep
    TooLarge,   // the text is longer than the reader's cap
    Duplicate,  // a member given twice
    Missing,    // a required member is absent
    Type,       // a value of the wrong JSON type
    Value,      // the right type with a value out of range
    Length,     // an array of the wrong length
    Variant,    // a word that is not one of an enumeration's words
    NotFinite,  // the writer was given NaN or an infinity
};

struct Error {
    ErrorKind kind;
    std::string text;

    bool operator==(const Error&) const = default;
};

// Success or the first error; what every reader returns.
using Result = std::expected<void, Error>;

// How a value shows in an error text: "null", "boolean `true`", "integer `-1`", "floating point `1.0`",
// "string \"abc\"" (long strings are cut), "sequence", "map".
std::string describe(const Value& value);

// "invalid type: <described value>, expected <expected>"
Error invalid_type(const Value& value, std::string_view expected);
// "invalid value: <described value>, expected <expected>"
Error invalid_value(const Value& value, std::string_view expected);
// "invalid length <length>, expected <expected>"
Error invalid_length(std::size_t length, std::string_view expected);
// "missing field `<key>`"
Error missing_field(std::string_view key);
// "duplicate field `<key>`"
Error duplicate_field(std::string_view key);
// "unknown variant `<word>`, expected one of `a`, `b`, `c`" ("expected `a` or `b`" for two words,
// "expected `a`" for one).
Error unknown_variant(std::string_view word, std::span<const std::string_view> words);

}  // namespace framework::json
