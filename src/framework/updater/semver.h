#pragma once
// Semantic versions as the release feed writes them: major, minor and patch numbers joined by dots,
// optionally a pre-release part after "-" and build data after "+" (ignored in the order). Precedence:
// the numbers in turn, then a version with a pre-release part below the same version without one,
// pre-release identifiers compared one by one (numbers as numbers, below words), fewer below more.
// Pure functions; any thread.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework::updater {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // empty when none
};

// Nothing for a text that is not a semantic version (leading zeros, empty parts and numbers over 2^63
// included); at most 256 bytes.
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);
[[nodiscard]] std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace framework::updater
