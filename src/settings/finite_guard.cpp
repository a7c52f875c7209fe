/*
 * Takes the float fields of a settings record one at a time and passes each to a single helper
 * that leaves finite values alone. The palettes of the custom theme and of the saved themes share
 * a second helper, where a null pointer stands for a missing earlier palette. One counter, handed
 * by reference through all these calls, becomes the result.
 */
#include "settings/finite_guard.h"

#include <cmath>

namespace tolvex::settings {

namespace {

// Replaces a value that is not finite by the first finite one of `previous` and `fallback`.
void keep(float& value, const float* previous, float fallback, int& count) {
    if (std::isfinite(value))
        return;
    // With volume NaN now and 0.5 before, 0.5 goes in; with NaN in both, the default 0.8. The
    // pointer is tested first because there may be no earlier value.
    value = previous && std::isfinite(*previous) ? *previous : fallback;
    ++count;
}

void keep_palette(themes::Palette& next, const themes::Palette* previous, int& count) {
    static const themes::Palette defaults;
    keep(next.tint, previous ? &previous->tint : nullptr, defaults.tint, count);
    if (next.backdrop) {
        const float* opacity = previous && previous->backdrop ? &previous->backdrop->opacity : nullptr;
        keep(next.backdrop->opacity, opacity, themes::DEFAULT_BACKDROP_OPACITY, count);
    }
}

// Should two saved themes share an id, the first one is taken.
const themes::Saved* saved_with_id(const Settings& settings, const std::string& id) {
    for (const auto& saved : settings.saved_themes)
        if (saved.id == id)
            return &saved;
    return nullptr;
}

}  // namespace

int keep_finite_floats(Settings& next, const Settings& previous) {
    static const Settings defaults;
    int count = 0;
    keep(next.winamp_scale, &previous.winamp_scale, defaults.winamp_scale, count);
    keep(next.volume, &previous.volume, defaults.volume, count);
    keep(next.balance, &previous.balance, defaults.balance, count);
    keep(next.eq.preamp, &previous.eq.preamp, defaults.eq.preamp, count);
    for (std::size_t band = 0; band < next.eq.bands.size(); ++band)
        keep(next.eq.bands[band], &previous.eq.bands[band], defaults.eq.bands[band], count);
    if (next.custom_theme)
        keep_palette(*next.custom_theme, previous.custom_theme ? &*previous.custom_theme : nullptr, count);
    for (auto& saved : next.saved_themes) {
        const themes::Saved* before = saved_with_id(previous, saved.id);
        keep_palette(saved.palette, before ? &before->palette : nullptr, count);
    }
    return count;
}

}  // namespace tolvex::settings
