#pragma once
// The stored JSON forms of the theme records the settings hold: Palette, Backdrop, Saved, and the words of
// Corners and Appearance. A stored palette may lack any key (the default palette fills it), takes its tint as
// a number (clamped to 0..1) or as a word (an unknown word gives the default tint), and is written with its
// keys in a fixed order, leaving "backdrop" out when there is no background image. Nothing else is repaired:
// any other fault makes the whole stored settings value unreadable.
// Any thread: pure conversions.

#include "framework/json/json.h"
#include "themes/appearance.h"
#include "themes/palette.h"

#include <expected>
#include <string>
#include <vector>

namespace tolvex::themes {

// Readers and writers found by argument-dependent lookup. A palette, backdrop or saved theme also reads from
// an array of its values in field order (a palette: up to seven, defaults for the rest; a backdrop exactly
// two; a saved theme exactly three).
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Palette& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Backdrop& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Saved& out);
// "sharp", "soft", "round" (or {"round":null}); any other word is an error.
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Corners& out);
// "system", "light", "dark".
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Appearance& out);

void write_value(framework::json::Writer& writer, const Palette& palette);
void write_value(framework::json::Writer& writer, const Backdrop& backdrop);
void write_value(framework::json::Writer& writer, const Saved& saved);
void write_value(framework::json::Writer& writer, Corners corners);
void write_value(framework::json::Writer& writer, Appearance appearance);

}  // namespace tolvex::themes

namespace tolvex::persist {

// The tint words of older theme texts and their values; any other text reads as DEFAULT_TINT_WORD_VALUE.
inline constexpr float DEFAULT_TINT_WORD_VALUE = 0.3f;

// Appends the palette as one JSON object.
void write_palette(const themes::Palette& palette, framework::json::Writer& writer);
[[nodiscard]] std::expected<themes::Palette, framework::json::Error> read_palette(const framework::json::Value& value);
// The value of a "tint" key: a number clamped to 0..1, or a word ("neutral" 0, "subtle" 0.3, "tinted" 0.5,
// "rich" 0.7, anything else 0.3); any other JSON value is an error.
[[nodiscard]] std::expected<float, framework::json::Error> read_tint(const framework::json::Value& value);
[[nodiscard]] std::expected<std::vector<themes::Saved>, framework::json::Error> read_saved_themes(
    const framework::json::Value& value);

}  // namespace tolvex::persist
