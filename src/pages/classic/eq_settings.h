#pragma once
// What the classic equalizer changes: the on and auto switches, one band or the preamp from a slider's
// thumb fraction, all bands from a level mark, a preset's bands or a reset, and the window's shown and
// shaded options. Each is one settings update (which saves); every change of the curve or of a switch
// ends by remembering the curve for the current track when auto is on, so a track keeps its own curve.
// Presets never switch the equalizer on. Engine thread only.

#include "pages/classic/popup_menu.h"
#include "settings/settings.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages::classic {

// The slider index of the preamp; bands are 0..9.
inline constexpr std::size_t PREAMP_SLIDER = 10;
inline constexpr std::array<float, settings::BAND_COUNT> EQ_BAND_HZ{60,   170,  310,   600,   1000,
                                                                    3000, 6000, 12000, 14000, 16000};

struct EqPreset {
    const char* name;
    std::array<float, settings::BAND_COUNT> gains;
};

// The eighteen built-in presets in menu order; their names are shown as they are in every language.
[[nodiscard]] const std::vector<EqPreset>& eq_presets();

// "60 Hz", "1 kHz", "12 kHz": the shortest decimal form.
[[nodiscard]] std::string band_label(float hz);
// The thumb fraction of a gain: 0 at +12 dB, 0.5 at 0 dB, 1 at −12 dB (clamped).
[[nodiscard]] float eq_fraction(float gain);
// The gain a thumb fraction writes: +12..−12, rounded to a tenth, and exactly 0 within 0.6 dB of it.
[[nodiscard]] float eq_gain_for_fraction(float fraction);
// Frame of n for a gain: (n − 1) × (g + 12) / 24 rounded half away from zero, so −12 dB shows the first
// frame and +12 dB the last; none when n is 0.
[[nodiscard]] std::optional<std::size_t> eq_slider_frame(std::size_t frames, float gain);

// Remembers the current preamp and bands for the current track when auto is on.
void store_track_eq();
void toggle_eq_enabled();
void toggle_eq_auto();
void set_eq_band(std::size_t slider, float fraction);
void set_all_eq_bands(float gain);
void apply_eq_preset(const std::array<float, settings::BAND_COUNT>& gains);
void reset_eq();

// The presets menu's nineteen items from the bands of this moment, and the press that shows them.
[[nodiscard]] std::vector<MenuItem> eq_presets_menu_items();
void eq_presets_menu();

void close_eq_window();
void shade_eq_window();
void expand_eq_window();

}  // namespace tolvex::pages::classic
