#pragma once
// The classic windows as one column in the player's desktop window: which of them show and in which
// form (the settings say), the column's size in skin pixels, the scale at which it fits the screen's
// work area, and the column's outline. A window's outline is its region.txt section (the main window
// "normal", shaded "windowshade"; the equalizer "equalizer", shaded "equalizerws"); a window whose
// section the skin lacks, and the playlist editor, which has none, are whole rectangles.
// Engine thread for the settings reader; the rest are pure functions.

#include "skins/classic/classic_skin.h"

#include <QRegion>
#include <QSize>
#include <QSizeF>

#include <cstdint>

namespace tolvex::pages::classic {

struct ClassicStack {
    bool main_shaded = false;
    bool show_eq = true;
    bool eq_shaded = false;
    bool show_playlist = true;
    bool playlist_shaded = false;
    std::uint32_t playlist_rows = 4;

    bool operator==(const ClassicStack&) const = default;
};

// Tracked: the settings that decide the column.
[[nodiscard]] ClassicStack read_classic_stack();

// 275 skin pixels wide; the main window, then the equalizer and the editor while they show.
[[nodiscard]] QSizeF classic_stack_size(const ClassicStack& stack);

// The size the column's scale is fitted by: its windows unshaded, so shading one never changes the scale.
[[nodiscard]] QSizeF classic_stack_fit_size(const ClassicStack& stack);

// `wanted` when the column fits `area` at it; else the largest half step below it (never below 1)
// that fits, or 1 when none does. A scale below 1, or one that is not a positive number, is left as it is.
[[nodiscard]] float fitted_classic_scale(float wanted, QSizeF stack_size, QSize area);

// The column's outline at the scale in the window's coordinates; the empty region (an unshaped
// window) when no window of the column has an outline of its own.
[[nodiscard]] QRegion classic_stack_shape(const skins::ClassicSkin& skin, const ClassicStack& stack, float scale);

}  // namespace tolvex::pages::classic
