/*
 * Copies the text byte by byte, replacing escapes as it goes; the result is never longer than the
 * input, so one reservation is enough.
 */
#include "framework/core/percent_decode.h"

#include "framework/core/hex_digit.h"

namespace framework::core {

std::optional<std::string> percent_decode(std::string_view text, BadEscape bad_escape, PlusSign plus) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plus == PlusSign::Space) {
            out.push_back(' ');
            continue;
        }
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // The bounds checks make an escape cut short by the end of the text, such as "%4", a
        // broken one.
        const auto high = i + 1 < text.size() ? hex_digit_value(text[i + 1]) : std::nullopt;
        const auto low = i + 2 < text.size() ? hex_digit_value(text[i + 2]) : std::nullopt;
        if (high && low) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out.push_back(static_cast<char>(*high * 16 + *low));
            i += 2;
        } else if (bad_escape == BadEscape::Refused) {
            return std::nullopt;
        } else {
            // Only the "%" is copied; the next bytes are read afresh, so "%%41" becomes "%A".
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace framework::core
