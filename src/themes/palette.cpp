// Equality of palettes and of saved theme lists.

#include "themes/palette.h"

#include <algorithm>

namespace tolvex::themes {

bool palette_eq(Palette const& a, Palette const& b) {
    // The defaulted comparison already compares floats by IEEE rules and texts by bytes; it is kept
    // behind this name because every equality of the program that involves a palette goes through it.
    return a == b;
}

bool saved_themes_eq(std::span<Saved const> a, std::span<Saved const> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](Saved const& x, Saved const& y) {
        return x.id == y.id && x.name == y.name && palette_eq(x.palette, y.palette);
    });
}

}  // namespace tolvex::themes
