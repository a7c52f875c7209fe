// Corner radii by corner style.

#include "themes/resolved_theme.h"

namespace tolvex::themes {

CornerRadii corner_radii(Corners corners) {
    switch (corners) {
        case Corners::Sharp:
            return {4.0f, 3.0f, 6.0f, 8.0f};
        case Corners::Round:
            return {18.0f, 13.0f, 24.0f, 30.0f};
        // Soft shares the final return with values outside the enumerators, so a stray byte cast
        // to Corners, such as 7, still gets the radii 12, 8, 18 and 24.
        case Corners::Soft:
            break;
    }
    return {12.0f, 8.0f, 18.0f, 24.0f};
}

void ResolvedTheme::set_radii(CornerRadii radii) {
    radius = radii.radius;
    radius_sm = radii.radius_sm;
    radius_lg = radii.radius_lg;
    radius_xl = radii.radius_xl;
}

}  // namespace tolvex::themes
