#pragma once
// Palette, Backdrop, Saved and Corners: the user's description of a theme as the settings keep it
// (colour texts as typed or stored, a tint, a corner style, glow and a background image), before any
// colour is derived from it. Equality compares the stored values, never parsed colours.
// Any thread; plain values owned by whoever holds them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvex::themes {

// Rounding of corners; the byte values are the stored ones.
enum class Corners : std::uint8_t { Sharp = 0, Soft = 1, Round = 2 };

// The opacity a background image starts with when a palette gets its first one.
inline constexpr float DEFAULT_BACKDROP_OPACITY = 0.35f;

// The background image of a palette: its stored name in the "Backdrops" collection and how strongly
// it shows (0 to 1).
struct Backdrop {
    std::string image;
    float opacity = DEFAULT_BACKDROP_OPACITY;

    // Byte-equal names and equal opacities under IEEE comparison (0 equals -0, NaN equals nothing).
    friend bool operator==(const Backdrop&, const Backdrop&) = default;
};

// The look of a theme. A value-initialised Palette is the default palette, the one of the default
// preset, which also fills every key that a stored palette lacks.
struct Palette {
    std::string accent = "#7c3aed";
    std::array<std::string, 3> gradient{"#7c3aed", "#c026d3", "#f43f5e"};  // from, via, to
    std::string surface = "#7c3aed";
    float tint = 0.3f;  // how much of the surface the backgrounds take, 0 to 1
    Corners corners = Corners::Soft;
    bool glow = false;
    std::optional<Backdrop> backdrop;

    friend bool operator==(const Palette&, const Palette&) = default;
};

// A theme the user saved under a name of their own; `id` is what the settings' colour theme names.
struct Saved {
    std::string id;
    std::string name;
    Palette palette;

    friend bool operator==(const Saved&, const Saved&) = default;
};

// The one equality of palettes: tint and backdrop opacity under IEEE comparison (0 equals -0, a NaN
// equals nothing, not even itself), equal glow and corners, and byte-equal colour texts and image
// names, so "#7c3aed" and "#7C3AED" differ. Allocates nothing.
[[nodiscard]] bool palette_eq(const Palette& a, const Palette& b);

// Equal lengths and, position by position, byte-equal ids and names and palette_eq palettes.
[[nodiscard]] bool saved_themes_eq(std::span<const Saved> a, std::span<const Saved> b);

}  // namespace tolvex::themes
