#pragma once
// The select-mode button that track pages put in their headers: a rounded square with a check and
// "Select"; while selection mode is on it reads "Done", shows as pressed, and pressing it leaves the mode
// and clears the selection. Medium as the pages' header actions; large beside a playlist's Play.
// Engine thread only; the button belongs to the page's header.

#include "framework/ui/element/element.h"
#include "kit/controls/button_style.h"
#include "pages/tracks/selection_state.h"

namespace tolvex::tracks {

[[nodiscard]] framework::ui::Element select_mode_button(const SelectionState& selection,
                                                        kit::ControlSize size = kit::ControlSize::Medium);

}  // namespace tolvex::tracks
