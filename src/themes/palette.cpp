// Equality of palettes and of saved theme lists.

#include "themes/palette.h"

#include <algorithm>

namespace tolvex::themes {

bool palette_eq(const Palette& a, const Palette& b) {
    // The defaulted comparison already compares floats by IEEE rules and texts by bytes; it is kept
    // behind this name because every equality of the program that involves a palette goes through it.
    return a == b;
}

bool saved_themes_eq(std::span<const Saved> a, std::span<const Saved> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Saved& x, const Saved& y) {
        return x.id == y.id && x.name == y.name && palette_eq(x.palette, y.palette);
    });
}

}  // namespace tolvex::themes
