#pragma once
// MediaTime: a point or a length in a media stream as whole seconds plus nanoseconds, the form in which
// the players take seeks and report positions and durations; with exact conversions to and from ms.
// A plain value; any thread.

#include <compare>
#include <cstdint>

namespace tolvex::audio {

struct MediaTime {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;  // below 1,000,000,000

    static constexpr std::uint32_t NANOSECONDS_PER_SECOND = 1'000'000'000;

    static constexpr MediaTime from_ms(std::uint64_t ms) {
        return {ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1'000'000};
    }
    // Whole milliseconds, truncated; saturates instead of wrapping for absurd lengths.
    constexpr std::uint64_t to_ms() const {
        constexpr std::uint64_t LIMIT = UINT64_MAX / 1000 - 1;
        if (seconds > LIMIT)
            return UINT64_MAX;
        return seconds * 1000 + nanoseconds / 1'000'000;
    }
    constexpr double to_seconds() const {
        return static_cast<double>(seconds) + static_cast<double>(nanoseconds) / NANOSECONDS_PER_SECOND;
    }

    constexpr bool operator==(const MediaTime&) const = default;
    constexpr auto operator<=>(const MediaTime&) const = default;
};

}  // namespace tolvex::audio
