/*
 * Answers the math, conversion and string methods of System, giving an empty optional for a number
 * it does not handle so that the caller can try elsewhere. Text is held as UTF-8, but the lengths
 * and positions scripts see are counted in UTF-16 units, so those cases go through the maki
 * helpers rather than index bytes. Splitting, path and URL work stays on bytes.
 */
#include "wal/engine/natives/system_text_natives.h"

#include "wal/maki/value/case_mapping.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

// The formatter writes at most this many digits after the point; a larger count is taken as this one.
constexpr std::int32_t MAX_FLOAT_DIGITS = 65535;

std::string float_to_string(double value, std::int32_t digits) {
    // Without digits the value is cut toward zero, not rounded, so it reads as the whole number a script's
    // integer conversion of it gives: 3.7 is "3", -3.7 is "-3" (and -0.5 is "-0").
    if (digits < 1)
        return maki::format_fixed(std::trunc(value), 0);
    // With digits given, the value keeps its fraction: 3.14159 with 2 digits is "3.14".
    return maki::format_fixed(value, std::min(digits, MAX_FLOAT_DIGITS));
}

// Pieces are counted from 0 and a negative number is taken as 0. For "a,b,c" and number 1, the
// first comma at 1 uses up the skip and moves the start to 2, and the comma at 3 then ends the
// piece "b". Empty pieces count too, so "a,,b" has an empty piece 1, and a number past the last
// piece gives empty text.
std::string get_token(std::string_view text, std::string_view separator_text, std::int32_t number) {
    std::string separator = ",";
    if (!separator_text.empty()) {
        // Only the first character of the separator argument is used, so ";," splits at ";". It is
        // taken as a whole code point because one character may span several bytes.
        const maki::CodePoint first = maki::decode_utf8_code_point(separator_text, 0);
        separator = std::string(separator_text.substr(0, first.length));
    }
    std::int32_t skip = std::max(number, 0);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // This test must come before the one for a missing separator: the last piece has no
        // separator after it and runs to the end of the text.
        if (skip == 0)
            return std::string(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return {};
        --skip;
        start = at + separator.size();
    }
}

// Works byte by byte, so a space becomes "%20" and the two UTF-8 bytes of "é" become "%C3%A9".
// Slashes and colons are encoded as well, which suits one part of a URL rather than a whole
// address.
std::string url_encode(std::string_view text) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, and the shift below would
        // then give an index outside the digit table.
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (kept) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(DIGITS[byte >> 4]);
            out.push_back(DIGITS[byte & 0xF]);
        }
    }
    return out;
}

}  // namespace

std::optional<MakiValue> system_text_native(SkinEngine& engine, maki::NativeId native, Args args) {
    using N = maki::NativeId;
    const auto number = [](double value) { return MakiValue::from_double(value); };
    switch (native) {
        case N::System_sin:
            return number(std::sin(arg_double(args, 0)));
        case N::System_cos:
            return number(std::cos(arg_double(args, 0)));
        case N::System_tan:
            return number(std::tan(arg_double(args, 0)));
        case N::System_asin:
            return number(std::asin(arg_double(args, 0)));
        case N::System_acos:
            return number(std::acos(arg_double(args, 0)));
        case N::System_atan:
            return number(std::atan(arg_double(args, 0)));
        case N::System_atan2:
            return number(std::atan2(arg_double(args, 0), arg_double(args, 1)));
        case N::System_pow:
            return number(std::pow(arg_double(args, 0), arg_double(args, 1)));
        case N::System_sqr:
            // This is the square; the square root is the next case.
            return number(arg_double(args, 0) * arg_double(args, 0));
        case N::System_sqrt:
            return number(std::sqrt(arg_double(args, 0)));
        case N::System_log10:
            return number(std::log10(arg_double(args, 0)));
        case N::System_ln:
            return number(std::log(arg_double(args, 0)));
        case N::System_integerToString:
            return MakiValue::from_text(maki::format_int_text(arg_int(args, 0)));
        case N::System_StringToInteger:
            return MakiValue::from_int(maki::text_to_int(arg_text(args, 0)));
        case N::System_stringToFloat:
            return MakiValue::from_float(static_cast<float>(maki::text_to_float(arg_text(args, 0))));
        case N::System_floatToString:
            return string_value(engine, float_to_string(arg_double(args, 0), arg_int(args, 1)));
        case N::System_integerToTime:
            return MakiValue::from_text(maki::format_time_ms(arg_int(args, 0)));
        case N::System_integerToLongTime:
            return MakiValue::from_text(maki::format_time_hms(arg_int(args, 0)));
        case N::System_translate:
            return string_value(engine, arg_text(args, 0));
        case N::System_strlen:
            // The length is capped at the largest 32-bit integer before narrowing, so a longer
            // count cannot wrap to a negative number.
            return MakiValue::from_int(static_cast<std::int32_t>(std::min<std::int64_t>(
                maki::utf16_length(arg_text(args, 0)), std::numeric_limits<std::int32_t>::max())));
        case N::System_strupper:
            return string_value(engine, maki::text_to_upper(arg_text(args, 0)));
        case N::System_strlower:
            return string_value(engine, maki::text_to_lower(arg_text(args, 0)));
        case N::System_strleft:
            // A negative count is raised to 0 and asks for no characters.
            return string_value(engine, maki::utf16_substring(arg_text(args, 0), 0, std::max(arg_int(args, 1), 0)));
        case N::System_strright: {
            const std::string text = arg_text(args, 0);
            const std::int64_t length = maki::utf16_length(text);
            // The count is held between 0 and the text's length, so the start, length minus count,
            // cannot be negative. For "volume" and 3 the length is 6, the start is 3 and the
            // result is "ume"; a count of 10 gives the whole word.
            const std::int64_t k = std::clamp<std::int64_t>(arg_int(args, 1), 0, length);
            return string_value(engine,
                                maki::utf16_substring(text,
                                                      static_cast<std::int32_t>(std::min<std::int64_t>(
                                                          length - k, std::numeric_limits<std::int32_t>::max())),
                                                      static_cast<std::int32_t>(k)));
        }
        case N::System_strmid:
            // Start and count go on unchanged, so their range handling rests with utf16_substring.
            return string_value(engine, maki::utf16_substring(arg_text(args, 0), arg_int(args, 1), arg_int(args, 2)));
        case N::System_strsearch: {
            const std::string text = arg_text(args, 0);
            const std::string part = arg_text(args, 1);
            const std::size_t at = maki::find_text(text, part);
            if (at == std::string::npos)
                return MakiValue::from_int(-1);
            // The match is a byte offset, turned into UTF-16 units so that a script can pass it on
            // to strmid: in "éa" the "a" is at byte 2 but at index 1.
            return MakiValue::from_int(static_cast<std::int32_t>(maki::utf16_index(text, at)));
        }
        case N::System_getToken:
            return string_value(engine, get_token(arg_text(args, 0), arg_text(args, 1), arg_int(args, 2)));
        case N::System_urlEncode:
            return string_value(engine, url_encode(arg_text(args, 0)));
        case N::System_removePath: {
            const std::string text = arg_text(args, 0);
            // Either kind of slash ends the folder part: "music/a.mp3" gives "a.mp3". Text without
            // a slash comes back whole, and text ending in one gives empty text.
            const std::size_t at = text.find_last_of("/\\");
            return string_value(engine, at == std::string::npos ? text : text.substr(at + 1));
        }
        case N::System_getPath: {
            const std::string text = arg_text(args, 0);
            const std::size_t at = text.find_last_of("/\\");
            // The slash itself is dropped, so "music/a.mp3" gives "music"; without a slash there
            // is no path and the answer is empty.
            return string_value(engine, at == std::string::npos ? std::string() : text.substr(0, at));
        }
        case N::System_getExtension: {
            const std::string text = arg_text(args, 0);
            // The last dot counts and is left out of the result: "song.tar.gz" gives "gz".
            const std::size_t at = text.rfind('.');
            return string_value(engine, at == std::string::npos ? std::string() : text.substr(at + 1));
        }
        default:
            // No value, rather than 0, is needed here: maki_system_natives would take a 0 as the
            // answer and not try the time natives.
            return std::nullopt;
    }
}

}  // namespace tolvex::wal::engine::natives
