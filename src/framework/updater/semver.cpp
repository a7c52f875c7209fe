/*
 * Reads version texts into SemVer values and puts two of them in order. Parsing cuts the text from
 * its end: build data first, then the pre-release part, then exactly three numbers. Comparing
 * splits the stored pre-release text again and relies on parsing having refused empty identifiers
 * and leading zeros, so a SemVer filled in by hand must keep to the same rules.
 */
#include "framework/updater/semver.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <vector>

namespace framework::updater {

namespace {

constexpr std::size_t MAX_VERSION_BYTES = 256;
constexpr std::uint64_t MAX_NUMBER = std::uint64_t{1} << 63;

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> read_number(std::string_view text) {
    if (!all_digits(text) || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports what does not fit in 64 bits; the last test refuses the values above 2^63
    // that still fit.
    if (error != std::errc() || end != text.data() + text.size() || value > MAX_NUMBER)
        return std::nullopt;
    return value;
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Gives at least one part and keeps empty ones: "a..b" makes three, and an empty text makes one
// empty part, which is how "1.0.0-" gets refused. The parts are views into the caller's text and
// must not outlive it.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
    const bool a_number = all_digits(a);
    const bool b_number = all_digits(b);
    if (a_number && b_number) {
        // Without leading zeros the longer number is the larger, so 10 beats 9 by length alone,
        // and equal lengths sort as text. Nothing is converted, so identifiers of many digits
        // cannot overflow.
        if (a.size() != b.size())
            return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    if (a_number != b_number)
        return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    // Words go by byte value, so capitals come before small letters: "Beta" is below "alpha".
    return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    if (text.empty() || text.size() > MAX_VERSION_BYTES)
        return std::nullopt;
    // Build data goes first because it may hold dashes: "1.0.0+a-b" has no pre-release part.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (const auto part : split_dots(text.substr(plus + 1)))
            if (!is_identifier(part))
                return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view pre;
    // Only the first dash separates, so "1.0.0-rc-1" has the pre-release part "rc-1".
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        pre = text.substr(dash + 1);
        text = text.substr(0, dash);
        for (const auto part : split_dots(pre))
            if (!is_identifier(part) || (all_digits(part) && part.size() > 1 && part[0] == '0'))
                return std::nullopt;
    }
    const auto numbers = split_dots(text);
    if (numbers.size() != 3)
        return std::nullopt;
    SemVer version;
    const auto major = read_number(numbers[0]);
    const auto minor = read_number(numbers[1]);
    const auto patch = read_number(numbers[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    version.pre_release = std::string(pre);
    return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
    if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); order != 0)
        return order;
    if (a.pre_release.empty() || b.pre_release.empty()) {
        if (a.pre_release.empty() && b.pre_release.empty())
            return std::strong_ordering::equal;
        return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    const auto left = split_dots(a.pre_release);
    const auto right = split_dots(b.pre_release);
    for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (const auto order = compare_identifiers(left[i], right[i]); order != 0)
            return order;
    }
    // All shared identifiers are equal here, so the count decides: "rc" is below "rc.1".
    return left.size() <=> right.size();
}

}  // namespace framework::updater
