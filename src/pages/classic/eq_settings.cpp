/*
 * Converts between slider positions, gains and sprite frames, and carries out the equalizer
 * window's commands. A command that changes the curve or its switches first writes the settings
 * and then has the current track's equalizer remembered, in that order. Commands that close, shade
 * or expand the window write the settings alone. The presets menu is built from a snapshot of the
 * curve, and its rows lead back to the same commands.
 */
#include "pages/classic/eq_settings.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "player/store/player_readers.h"
#include "settings/settings_writers.h"
#include "settings/track_eq_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvex::pages::classic {

namespace reactive = framework::reactive;

// Built on first use and kept for the program's life, so the reference stays valid. The gains are
// in slider order, lowest band first, and lie within -12 to 12.
const std::vector<EqPreset>& eq_presets() {
    static const std::vector<EqPreset> presets{
        {"Classical", {0, 0, 0, 0, 0, 0, -7.2f, -7.2f, -7.2f, -9.6f}},
        {"Club", {0, 0, 8, 5.6f, 5.6f, 5.6f, 3.2f, 0, 0, 0}},
        {"Dance", {9.6f, 7.2f, 2.4f, 0, 0, -5.6f, -7.2f, -7.2f, 0, 0}},
        {"Flat", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Full Bass", {-8, 9.6f, 9.6f, 5.6f, 1.6f, -4, -8, -10.4f, -11.2f, -11.2f}},
        {"Full Bass & Treble", {7.2f, 5.6f, 0, -7.2f, -4.8f, 1.6f, 8, 11.2f, 12, 12}},
        {"Full Treble", {-9.6f, -9.6f, -9.6f, -4, 2.4f, 11.2f, 12, 12, 12, 12}},
        {"Laptop Speakers / Headphones", {4.8f, 11.2f, 5.6f, -3.2f, -2.4f, 1.6f, 4.8f, 9.6f, 12, 12}},
        {"Large Hall", {10.4f, 10.4f, 5.6f, 5.6f, 0, -4.8f, -4.8f, -4.8f, 0, 0}},
        {"Live", {-4.8f, 0, 4, 5.6f, 5.6f, 5.6f, 4, 2.4f, 2.4f, 2.4f}},
        {"Party", {7.2f, 7.2f, 0, 0, 0, 0, 0, 0, 7.2f, 7.2f}},
        {"Pop", {-1.6f, 4.8f, 7.2f, 8, 5.6f, 0, -2.4f, -2.4f, -1.6f, -1.6f}},
        {"Reggae", {0, 0, 0, -5.6f, 0, 6.4f, 6.4f, 0, 0, 0}},
        {"Rock", {8, 4.8f, -5.6f, -8, -3.2f, 4, 8.8f, 11.2f, 11.2f, 11.2f}},
        {"Ska", {-2.4f, -4.8f, -4, 0, 4, 5.6f, 8.8f, 9.6f, 11.2f, 9.6f}},
        {"Soft", {4.8f, 1.6f, 0, -2.4f, 0, 4, 8, 9.6f, 11.2f, 12}},
        {"Soft Rock", {4, 4, 2.4f, 0, -4, -5.6f, -3.2f, 0, 2.4f, 8.8f}},
        {"Techno", {8, 5.6f, 0, -5.6f, -4.8f, 0, 8, 9.6f, 9.6f, 8.8f}},
    };
    return presets;
}

// The switch is at 1000: 310 gives "310 Hz", 1000 gives "1 kHz" and 14000 gives "14 kHz". The %g
// format drops trailing zeros.
std::string band_label(float hz) {
    const bool kilo = hz >= 1000.0f;
    char out[32];
    std::snprintf(out, sizeof out, "%g %s", double(kilo ? hz / 1000.0f : hz), kilo ? "kHz" : "Hz");
    return out;
}

namespace {

// NaN needs its own branch because clamp would pass it through.
float clamp_gain(float gain) {
    return std::isnan(gain) ? 0.0f : std::clamp(gain, -12.0f, 12.0f);
}

}  // namespace

// Fraction 0 is the top of the slider: 12 gives 0, 0 gives 0.5 and -12 gives 1.
float eq_fraction(float gain) {
    return (12.0f - clamp_gain(gain)) / 24.0f;
}

float eq_gain_for_fraction(float fraction) {
    const float c = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const float g = c * -24.0f + 12.0f;
    // A snap zone around the middle, so a slider dragged by hand can hit exactly 0. Fraction 0.49
    // gives 0.24 and becomes 0; fraction 0.25 gives 6 and is kept.
    if (std::fabs(g) < 0.6f)
        return 0.0f;
    // Rounded to tenths: fraction 0.33 gives 4.08 and is stored as 4.1.
    return float(std::lround(g * 10.0f)) / 10.0f;
}

std::optional<std::size_t> eq_slider_frame(std::size_t frames, float gain) {
    if (frames == 0)
        return std::nullopt;
    // The skins' strips run from an empty bar (frame 0, the lowest gain) to a full one.
    const float v = float(frames - 1) * (clamp_gain(gain) + 12.0f) / 24.0f;
    // With 28 frames, -12 picks frame 0, 12 picks frame 27, and 0 gives 13.5, which rounds to
    // frame 14. The bounds keep the index inside the strip.
    return std::min(frames - 1, std::size_t(std::max(0L, std::lround(v))));
}

// Passes on the track but no gains, so callers must update the settings first. The track is read
// untracked, so a caller does not subscribe to track changes.
void store_track_eq() {
    settings::remember_track_eq(reactive::untrack([] { return player::current_track(); }));
}

void toggle_eq_enabled() {
    settings::update_settings([](settings::Settings& s) { s.eq.enabled = !s.eq.enabled; });
    store_track_eq();
}

void toggle_eq_auto() {
    settings::update_settings([](settings::Settings& s) { s.eq.is_auto = !s.eq.is_auto; });
    store_track_eq();
}

void set_eq_band(std::size_t slider, float fraction) {
    const float gain = eq_gain_for_fraction(fraction);
    // The preamp is told apart by its own slider number, tested before the bands. A number that is
    // neither changes no gain.
    settings::update_settings([slider, gain](settings::Settings& s) {
        if (slider == PREAMP_SLIDER)
            s.eq.preamp = gain;
        else if (slider < settings::BAND_COUNT)
            s.eq.bands[slider] = gain;
    });
    store_track_eq();
}

// The gain is stored as given, without clamping or rounding, and the preamp keeps its level.
void set_all_eq_bands(float gain) {
    settings::update_settings([gain](settings::Settings& s) { s.eq.bands.fill(gain); });
    store_track_eq();
}

void apply_eq_preset(const std::array<float, settings::BAND_COUNT>& gains) {
    // The gains are captured by reference, which relies on the updater running before
    // update_settings returns. The preamp is not part of a preset and stays as it was.
    settings::update_settings([&gains](settings::Settings& s) { s.eq.bands = gains; });
    store_track_eq();
}

// Clears the preamp as well as the bands, but leaves the enabled and auto switches alone.
void reset_eq() {
    settings::update_settings([](settings::Settings& s) {
        s.eq.bands.fill(0.0f);
        s.eq.preamp = 0.0f;
    });
    store_track_eq();
}

std::vector<MenuItem> eq_presets_menu_items() {
    // An untracked snapshot: the check marks show the curve as it was when the menu was built.
    const settings::Eq eq = reactive::untrack([] { return settings::read_eq_setting(); });
    std::vector<MenuItem> items;
    // A row is checked when all ten gains match exactly, which holds after applying a preset
    // because the values are copied unchanged. Moving one band off its value clears the mark; a
    // reset leaves "Flat" checked. Each action holds its own copy of the gains.
    for (const EqPreset& preset : eq_presets())
        items.push_back(MenuItem{.label = preset.name,
                                 .action = [gains = preset.gains] { apply_eq_preset(gains); },
                                 .checked = preset.gains == eq.bands});
    items.push_back(MenuItem{.label = framework::i18n::tr("winamp.eq_reset"), .action = reset_eq, .checked = false});
    return items;
}

void eq_presets_menu() {
    build_menu(eq_presets_menu_items());
}

// The shaded flag is untouched, so the window comes back in the form it had.
void close_eq_window() {
    settings::update_settings([](settings::Settings& s) { s.winamp.show_eq = false; });
}

void shade_eq_window() {
    settings::update_settings([](settings::Settings& s) { s.winamp.eq_shaded = true; });
}

void expand_eq_window() {
    settings::update_settings([](settings::Settings& s) { s.winamp.eq_shaded = false; });
}

}  // namespace tolvex::pages::classic
