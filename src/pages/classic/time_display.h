#pragma once
// The classic time: what every classic window shows (elapsed, or remaining with a minus sign when asked
// and the duration is known; nothing while stopped or without a track), and the main window's four big
// digits from the skin's numbers sheet, blinking every half second while paused. A press on the digits
// switches between elapsed and remaining. Glyphs are cut from the sheet whatever its size: a digit the
// sheet lacks shows its blank cell, and a sheet without a minus glyph gets a one-row dash.
// Engine thread only; the blink timer ends with the body that built it.

#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "skins/classic/classic_skin.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::pages::classic {

struct DisplayTime {
    bool remaining = false;
    std::uint64_t ms = 0;

    bool operator==(const DisplayTime&) const = default;
};

struct TimeChars {
    bool remaining = false;
    std::array<char, 4> chars{' ', ' ', ' ', ' '};

    bool operator==(const TimeChars&) const = default;
};

// Tracked: the player's track, status, position and duration, and the time-remaining setting.
[[nodiscard]] std::optional<DisplayTime> display_time_ms();
[[nodiscard]] TimeChars time_display_chars(std::optional<DisplayTime> time);
// "m:ss", "h:mm:ss" past 3,599,999 ms, "-" before a remaining time; empty for nothing.
[[nodiscard]] std::string mini_time_text(std::optional<DisplayTime> time);

// The glyph of one character (a digit, '-' or a space) from the skin's numbers sheet, kept in the
// skin's digit cache; nothing without a sheet.
[[nodiscard]] std::optional<framework::ui::Image> time_digit_sprite(const skins::ClassicSkin& skin, char c);

// The time overlay over the whole body.
[[nodiscard]] framework::ui::Element time_display(const skins::ClassicSkinRef& skin, float scale);

}  // namespace tolvex::pages::classic
