// The surface family of a base colour.

#include "themes/surface_family.h"

#include "themes/contrast.h"
#include "themes/oklab_mix.h"

#include <algorithm>

namespace tolvex::themes {

namespace {

// Lightness offsets of the ten surfaces, for a base that counts as light and for one that counts as dark.
struct SurfaceOffsets {
    float card;
    float popover;
    float secondary;
    float muted;
    float border;
    float input;
    float sidebar;
    float sidebar_accent;
    float sidebar_border;
    float player;
};

constexpr SurfaceOffsets LIGHT_OFFSETS{0.023f, 0.023f,  -0.032f, -0.032f, -0.072f,
                                       -0.1f,  -0.022f, -0.057f, -0.072f, 0.023f};
constexpr SurfaceOffsets DARK_OFFSETS{0.03f, 0.05f, 0.065f, 0.06f, 0.11f, 0.145f, 0.017f, 0.07f, 0.085f, 0.025f};

constexpr float FOREGROUND_ON_LIGHT = 0.1f;
constexpr float FOREGROUND_ON_DARK = 0.96f;
constexpr float FOREGROUND_CONTRAST = 7.0f;
constexpr float MUTED_FOREGROUND_MAX_CONTRAST = 4.8f;
// The least contrast of large text and of the parts of controls.
constexpr float MUTED_FOREGROUND_ON_MUTED = 3.0f;

Hsla with_lightness_offset(Hsla base, float offset) {
    base.l = std::clamp(base.l + offset, 0.0f, 1.0f);
    return base;
}

}  // namespace

bool counts_as_dark(Hsla base) {
    return contrast_ratio(base, HSLA_WHITE) > contrast_ratio(base, HSLA_BLACK);
}

SurfaceFamily surface_family(Hsla base_colour) {
    const Hsla base = sanitize_colour(base_colour);
    const bool dark = counts_as_dark(base);
    const SurfaceOffsets& offsets = dark ? DARK_OFFSETS : LIGHT_OFFSETS;

    SurfaceFamily family{};
    family.background = base;
    family.card = with_lightness_offset(base, offsets.card);
    family.popover = with_lightness_offset(base, offsets.popover);
    family.secondary = with_lightness_offset(base, offsets.secondary);
    family.muted = with_lightness_offset(base, offsets.muted);
    family.border = with_lightness_offset(base, offsets.border);
    family.input = with_lightness_offset(base, offsets.input);
    family.sidebar = with_lightness_offset(base, offsets.sidebar);
    family.sidebar_accent = with_lightness_offset(base, offsets.sidebar_accent);
    family.sidebar_border = with_lightness_offset(base, offsets.sidebar_border);
    family.player = with_lightness_offset(base, offsets.player);
    // Muted fills the grooves of sliders and the bars of segmented choices, which lie on the background,
    // the cards, the pop-overs and the player bar, and under a chosen segment in the card's colour: it is
    // moved on, lighter in the dark and darker in the light, until it looks clearly apart from all four.
    const Hsla under_muted[] = {family.background, family.card, family.popover, family.player};
    family.muted = stand_apart(family.muted, under_muted, CLEARLY_APART, dark);

    const Hsla text_start{base.h, std::clamp(0.4f * base.s, 0.0f, 1.0f),
                          dark ? FOREGROUND_ON_DARK : FOREGROUND_ON_LIGHT, 1.0f};
    family.foreground = ensure_contrast(text_start, base, FOREGROUND_CONTRAST);
    family.secondary_foreground = mix_oklab(family.foreground, base, 0.85f);
    const float muted_target = std::min(0.75f * contrast_ratio(family.foreground, base), MUTED_FOREGROUND_MAX_CONTRAST);
    family.muted_foreground = ensure_contrast(mix_oklab(family.foreground, base, 0.55f), base, muted_target);
    // The labels of a segmented choice's other segments stand on muted: still readable there.
    family.muted_foreground = ensure_contrast(family.muted_foreground, family.muted, MUTED_FOREGROUND_ON_MUTED);
    family.sidebar_foreground = mix_oklab(family.foreground, family.sidebar, 0.82f);
    return family;
}

}  // namespace tolvex::themes
