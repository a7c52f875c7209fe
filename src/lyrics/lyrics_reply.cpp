/*
 * Reads one reply object into Lyrics. parse_lyrics_reply takes the two text members as views and
 * gives each to its line parser. Both parsers walk their text through for_each_line with a
 * callback that returns false once a cap is reached, which ends the walk but keeps the lines made
 * so far. Time tags pass through tag_time, which reads minutes as an integer and seconds as a
 * decimal. The views point into the reply's own strings until a finished line is copied, so the
 * reply must stay alive and unchanged during the parse.
 */
#include "lyrics/lyrics_reply.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tolvex::lyrics {

namespace json = framework::json;

namespace {

// Compares bytes directly, so the locale plays no part and bytes from 0x80 up, as in UTF-8 text,
// never count as blank; std::isspace is undefined for negative char values.
bool is_blank_byte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_start(std::string_view text) {
    while (!text.empty() && is_blank_byte(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    text = trim_start(text);
    while (!text.empty() && is_blank_byte(text.back()))
        text.remove_suffix(1);
    return text;
}

// Calls f with each line: split at line feeds, a carriage return before one belongs to it, and a final
// line feed starts no further line. f returns false to stop.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further line feed `end` is npos, and substr then yields the whole rest as the
        // last line.
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!f(line))
            return;
        if (end == std::string_view::npos)
            return;
        // "a\n" leaves an empty text here and the loop ends, while "a\n\nb" still yields the empty
        // line in the middle.
        text.remove_prefix(end + 1);
    }
}

// A missing member and one that is not a string (null, say) both read as empty text, which the
// parsers turn into no lines. The view refers to the reply's string, not to a copy.
std::string_view text_member(const json::Value& reply, const char* name) {
    const auto found = reply.find(name);
    if (found == reply.end() || !found->is_string())
        return {};
    return found->get_ref<const std::string&>();
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits only, one leading "+" allowed, fitting 64 bits.
std::optional<std::uint64_t> read_minutes(std::string_view text) {
    // from_chars takes no plus sign, so it is removed first; a lone "+" then fails the empty test,
    // and "-1" fails the digit test.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All digits but too large for 64 bits ends here: the tag is refused rather than clamped.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A decimal number: optional sign, digits with an optional fraction (at least one digit), optional
// exponent. Out of the double's range it reads as an infinity or zero, as strtod would (strtod itself
// follows the locale's decimal point, so the number is read with from_chars).
std::optional<double> read_seconds(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t integer_start = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    const std::string_view integer = text.substr(integer_start, at - integer_start);
    std::string_view fraction;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_start = ++at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        fraction = text.substr(fraction_start, at - fraction_start);
    }
    // "5." and ".5" pass; "." and an empty text do not.
    if (integer.empty() && fraction.empty())
        return std::nullopt;
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            exponent_negative = text[at++] == '-';
        const std::size_t exponent_start = at;
        while (at < text.size() && is_digit(text[at])) {
            // The clamp keeps an exponent of any length from overflowing, while the loop still
            // consumes all its digits.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[at] - '0'), 1'000'000'000);
            ++at;
        }
        if (at == exponent_start)
            return std::nullopt;
        if (exponent_negative)
            exponent = -exponent;
    }
    // Anything left over refuses the whole text, so "12.3x" is no number.
    if (at != text.size())
        return std::nullopt;
    // find_first_not_of gives npos when there is no other digit; min turns that into the full
    // length, so both values are counts of leading zeros.
    const std::size_t integer_zeros = std::min(integer.find_first_not_of('0'), integer.size());
    const std::size_t fraction_zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
    const bool is_zero = integer_zeros == integer.size() && fraction_zeros == fraction.size();
    // Zero is answered before the exponent is applied, so "0e999" is 0 and never meets the range
    // decision below.
    if (is_zero)
        return negative ? -0.0 : 0.0;
    // The text is rebuilt without its sign and with a digit before the point: "+.5" becomes
    // "0.5e0".
    std::string normal(integer.empty() ? std::string_view("0") : integer);
    if (!fraction.empty())
        normal.append(".").append(fraction);
    normal.append("e").append(std::to_string(exponent));
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Where the first significant digit stands decides between too large and too small.
        const auto significant = static_cast<std::int64_t>(integer.size() - integer_zeros);
        // "123e400" has 3 significant integer digits, so 403 and infinity; "0.001e-400" has 2
        // fraction zeros, so -402 and zero.
        const std::int64_t magnitude =
            significant > 0 ? exponent + significant : exponent - static_cast<std::int64_t>(fraction_zeros);
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Milliseconds of a seconds value: rounded half away from zero; negative and not-a-number give 0, values
// past the largest give the largest (a plain cast would be undefined there).
std::uint64_t milliseconds_of(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    // Written as a negated comparison because any comparison with NaN is false, which sends NaN
    // into this branch too.
    if (!(ms > 0.0))
        return 0;
    // The bound is 2^64, which a double holds exactly; the largest 64-bit integer itself has no
    // exact double.
    if (ms >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

// The time of one tag's text, when it reads as minutes ":" seconds.
std::optional<std::uint64_t> tag_time(std::string_view tag) {
    // Only the first colon splits, so "01:02:03" leaves "02:03" as seconds and is refused;
    // "ar:Name" fails on its minutes.
    const std::size_t colon = tag.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto minutes = read_minutes(trim(tag.substr(0, colon)));
    const auto seconds = read_seconds(trim(tag.substr(colon + 1)));
    if (!minutes || !seconds)
        return std::nullopt;
    // "01:02.50" gives 2500 + 60000 = 62500. Seconds may pass 59: "0:75" gives 75000.
    return milliseconds_of(*seconds) + *minutes * 60'000u;  // wraps on overflow, as unsigned does
}

}  // namespace

// Gathers the tags at the start of a line, then makes one entry per time with the same text:
// "[00:10.00][01:05.50]Hello" gives Hello at 10000 and at 65500. A line without a readable time
// makes no entry.
std::vector<LyricLine> parse_timed_lines(std::string_view text) {
    std::vector<LyricLine> lines;
    std::size_t text_bytes = 0;
    std::vector<std::uint64_t> times;
    for_each_line(text, [&](std::string_view line) {
        std::string_view rest = trim(line);
        times.clear();
        while (rest.size() > 1 && rest.front() == '[') {
            const std::size_t close = rest.find(']', 1);
            // An unclosed bracket ends the tags and stays in the text; times found before it still
            // count.
            if (close == std::string_view::npos)
                break;
            const auto time = tag_time(rest.substr(1, close - 1));
            // The bracket is removed whether or not it held a time, so "[00:10][Chorus] Hi"
            // becomes "Hi".
            rest = trim_start(rest.substr(close + 1));
            // Times gathered but not yet stored count as well, so one line with many tags cannot
            // pass the cap.
            if (time && lines.size() + times.size() < MAX_TIMED_LINES)
                times.push_back(*time);
        }
        const std::string_view line_text = trim(rest);
        for (const std::uint64_t time : times) {
            // Each repeat of the text is charged again, since each entry holds its own copy.
            if (text_bytes + line_text.size() > MAX_LYRICS_TEXT_BYTES)
                return false;
            text_bytes += line_text.size();
            lines.push_back({time, std::string(line_text)});
        }
        return lines.size() < MAX_TIMED_LINES;
    });
    // Sorting comes after the caps, so a capped text keeps the entries that come first in it, not
    // those with the earliest times.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time_ms < b.time_ms; });
    return lines;
}

std::vector<std::string> parse_plain_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t text_bytes = 0;
    for_each_line(text, [&](std::string_view line) {
        const std::string_view trimmed = trim(line);
        if (text_bytes + trimmed.size() > MAX_LYRICS_TEXT_BYTES)
            return false;
        text_bytes += trimmed.size();
        lines.emplace_back(trimmed);
        // Empty lines add nothing to the byte count, so this cap is what bounds a text made of
        // line feeds.
        return lines.size() < MAX_PLAIN_LINES;
    });
    return lines;
}

std::optional<Lyrics> parse_lyrics_reply(const json::Value& reply) {
    if (!reply.is_object())
        return std::nullopt;
    Lyrics lyrics;
    lyrics.synced = parse_timed_lines(text_member(reply, "syncedLyrics"));
    lyrics.plain = parse_plain_lines(text_member(reply, "plainLyrics"));
    const auto flag = reply.find("instrumental");
    // Only a JSON true counts; 1 or "true" reads as false.
    lyrics.instrumental = flag != reply.end() && flag->is_boolean() && flag->get<bool>();
    // The flag alone is enough for a result, even with no lines; lines that were read go along
    // with it.
    if (lyrics.instrumental)
        return lyrics;
    if (!lyrics.synced.empty())
        return lyrics;
    // No timed line exists at this point, so one plain line with text must be there; blank lines
    // alone give none.
    if (std::any_of(lyrics.plain.begin(), lyrics.plain.end(), [](const std::string& line) { return !line.empty(); })) {
        lyrics.synced.clear();
        return lyrics;
    }
    return std::nullopt;
}

}  // namespace tolvex::lyrics
