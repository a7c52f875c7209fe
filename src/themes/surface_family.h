#pragma once
// SurfaceFamily: the fifteen colours that one appearance's surfaces and texts take from its base
// colour. Offsets depend on whether the base is dark, so a light appearance on a dark surface still
// steps its cards lighter and keeps its text readable.
// Any thread; pure functions.

#include "themes/colour.h"

namespace tolvex::themes {

// The entries in their fixed order; each feeds the theme variable of the same name.
struct SurfaceFamily {
    Hsla background;
    Hsla card;
    Hsla popover;
    Hsla secondary;
    Hsla muted;
    Hsla border;
    Hsla input;
    Hsla sidebar;
    Hsla sidebar_accent;
    Hsla sidebar_border;
    Hsla player;
    Hsla foreground;
    Hsla secondary_foreground;
    Hsla muted_foreground;
    Hsla sidebar_foreground;

    friend bool operator==(const SurfaceFamily&, const SurfaceFamily&) = default;
};

// A base counts as dark when white contrasts more with it than black does.
[[nodiscard]] bool counts_as_dark(Hsla base);

// The family of one base colour. The ten surfaces are the base with its lightness moved by a fixed
// offset (clamped to 0..1), muted then moved on until it stands clearly apart from the background, card,
// popover and player (stand_apart, lighter on a dark base). The foreground starts from the base's hue at
// 40 % of its saturation, at lightness 0.1 on a light base and 0.96 on a dark one, and is pushed to a
// contrast of 7; the other three texts are Oklab mixes of the foreground with the base or the sidebar,
// muted-foreground then pushed to a contrast of 3 on muted where it falls short.
[[nodiscard]] SurfaceFamily surface_family(Hsla base);

}  // namespace tolvex::themes
