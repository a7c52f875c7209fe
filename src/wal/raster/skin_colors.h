#pragma once
// The colours of a modern skin: a colour text (a colour id of the skin, "#" with six or eight hexadecimal
// digits, "white", "black", or three or four comma-separated numbers) to four bytes, and the one way a
// colour is written into a cache key. Unreadable texts give none; nothing is reported.
// Pure functions; any thread.

#include "wal/model/skin_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::raster {

struct SkinColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const SkinColor&) const = default;
};

// Colour ids are followed at most 4 steps (each through one element alias), ASCII case ignored.
[[nodiscard]] std::optional<SkinColor> resolve_skin_color(const model::SkinModel& skin, std::string_view text);

// "[r, g, b, a]" in decimal.
[[nodiscard]] std::string color_key_text(SkinColor color);

// R in the lowest byte, then G, B and A.
[[nodiscard]] constexpr std::uint32_t packed_color(SkinColor color) {
    return std::uint32_t(color.r) | std::uint32_t(color.g) << 8 | std::uint32_t(color.b) << 16 |
           std::uint32_t(color.a) << 24;
}

}  // namespace tolvex::wal::raster
