#pragma once
// The clutter bar: five letters at the main window's left (options, always on top, file info, double
// size, visualisation menu), each showing the skin's pressed picture while held; A and D stay lit while
// their settings are on, following the settings however they change.
// Engine thread only; part of the main window's body.

#include "framework/ui/element/element.h"
#include "skins/classic/classic_skin.h"

namespace tolvex::pages::classic {

[[nodiscard]] framework::ui::Element clutter_bar(const skins::ClassicSkinRef& skin, float scale);

// Double size is on from a scale of 2 (a NaN scale is off).
[[nodiscard]] bool double_size_on();

}  // namespace tolvex::pages::classic
