#pragma once
// percent_decode: "%" and two hexadecimal digits become that byte. What a broken escape (a "%" without two
// digits after it) means is the caller's to say: in a web address or query from outside it refuses the
// whole text, so no two readers can take one address apart differently; in other texts ("50%" in a skin's
// attribute, markup around an address) it is a plain "%". A "+" is a space only where the caller reads a
// form-encoded query. An escape of a byte is that byte, "%00" too: callers that hand texts on to C
// interfaces check for it themselves. Pure function; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework::core {

enum class BadEscape : std::uint8_t {
    Kept,     // the "%" and what follows it stay as they are
    Refused,  // the text is refused: nothing is returned
};

enum class PlusSign : std::uint8_t {
    Kept,   // a "+" stays a "+"
    Space,  // a "+" is a space (the form encoding of a query)
};

// The decoded bytes (not checked to be UTF-8), or nothing for a broken escape under BadEscape::Refused.
[[nodiscard]] std::optional<std::string> percent_decode(std::string_view text, BadEscape bad_escape,
                                                        PlusSign plus = PlusSign::Kept);

}  // namespace framework::core
