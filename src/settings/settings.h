#pragma once
// Settings: every user preference in one record (appearance, language, player face, skin and its window
// options, volume, shuffle, repeat, balance, equalizer, visualiser effect, sidebar, colour theme and saved
// themes). The field order is binding: it is the key order of the stored text and the value order of the
// array form the reader also takes. A value-initialised Settings is the default record.
// Any thread: a plain value; the running program's one record lives in the settings store.

#include "themes/appearance.h"
#include "themes/palette.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::settings {

using themes::Appearance;

// Which player face is shown: the program's own interface, or the classic window of the chosen skin.
enum class PlayerMode : std::uint8_t { Modern = 0, Winamp = 1 };
enum class Repeat : std::uint8_t { Off = 0, All = 1, One = 2 };
// Mode of the classic visualiser.
enum class VisMode : std::uint8_t { Spectrum = 0, Oscilloscope = 1, Off = 2 };
// Effect of the visualiser page.
enum class VisualEffect : std::uint8_t {
    Bars = 0,
    Scope = 1,
    Radial = 2,
    Nebula = 3,
    Waterfall = 4,
    Aurora = 5,
    Warp = 6,
    Ribbons = 7,
    Horizon = 8,
};

inline constexpr std::size_t BAND_COUNT = 10;

// The equalizer; gains in dB, lowest band first.
struct Eq {
    bool enabled = true;
    bool is_auto = false;  // "auto": remember and restore a curve per track
    float preamp = 0.0f;
    std::array<float, BAND_COUNT> bands{};

    friend bool operator==(const Eq&, const Eq&) = default;
};

// Options of the classic skin windows.
struct WinampOptions {
    bool show_eq = true;
    bool show_playlist = true;
    bool main_shaded = false;
    bool eq_shaded = false;
    bool playlist_shaded = false;
    std::uint32_t playlist_rows = 4;  // height of the playlist editor in row steps
    bool time_remaining = false;
    bool always_on_top = false;
    VisMode vis = VisMode::Spectrum;

    friend bool operator==(const WinampOptions&, const WinampOptions&) = default;
};

// The id of the built-in default theme preset, the default of `color_theme`.
inline constexpr std::string_view DEFAULT_COLOR_THEME = "tolvex";

struct Settings {
    Appearance theme = Appearance::System;
    std::optional<std::string> language;  // a language tag the user chose; none follows the system
    PlayerMode player_mode = PlayerMode::Modern;
    std::optional<std::string> active_skin;
    float winamp_scale = 2.0f;
    float volume = 0.8f;  // 0 to 1, held by the writers
    bool shuffle = false;
    Repeat repeat = Repeat::Off;
    float balance = 0.0f;  // -1 (left) to 1 (right), held by the writers
    Eq eq;
    WinampOptions winamp;
    VisualEffect video_effect = VisualEffect::Bars;
    bool sidebar_collapsed = false;
    std::string color_theme{DEFAULT_COLOR_THEME};
    std::optional<themes::Palette> custom_theme;
    std::optional<std::string> custom_origin;  // the theme the custom palette was made from
    std::vector<themes::Saved> saved_themes;

    // All seventeen fields: floats as numbers (0.0 equals -0.0, NaN equals nothing), texts byte for byte,
    // palettes field by field, saved themes position by position.
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The equality of the settings signal: Settings::operator==.
[[nodiscard]] bool settings_eq(const Settings& a, const Settings& b);

}  // namespace tolvex::settings
