#pragma once
// A sheet that rises from the window's bottom edge over everything else, in the window's overlay layer:
// a full-window backdrop in the given colour under a full-width panel at the bottom. While it is open it
// is the window's innermost modal key scope, so Escape closes it before any binding of the page runs and
// the page's other bindings wait. A press on the backdrop, Escape and a downward swipe on the panel
// (more than SWIPE_CLOSE_PX) each report a close through on_open_change; the owner of the open state then
// closes it. The panel rises and fades in over 360 ms (at once under reduced motion).
// Engine thread only; made under a component's owner inside a window, and gone with that owner.

#include <functional>
#include <string>

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/colour_value.h"

namespace tolvex::shell {

inline constexpr float SWIPE_CLOSE_PX = 60.0f;

struct BottomSheetOptions {
    // Whether the sheet is open; tracked.
    std::function<bool()> is_open;
    // The sheet asks to close (false): backdrop press, Escape, swipe.
    std::function<void(bool)> on_open_change;
    // The backdrop's colour, read once when the sheet is made.
    framework::ui::ColourValue backdrop;
    // The panel's content, built each time the sheet opens.
    std::function<framework::ui::Element()> content;
    std::string test_id = "sheet";
};

// Places nothing where it is called; while open, the sheet lives in the overlay layer.
[[nodiscard]] framework::ui::Child bottom_sheet(BottomSheetOptions options);

}  // namespace tolvex::shell
