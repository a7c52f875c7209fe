#pragma once
// ICON_PATHS: the SVG child elements of every built-in icon, in icon order. Each fragment is drawn inside
// the icon template (24 × 24 view box, no fill, 2-unit "currentColor" strokes with round caps and joins);
// a shape that is filled says fill="currentColor" itself, and stroke="none" where it has no outline.
// Plain constants; any thread.

#include "kit/controls/icon.h"

#include <array>
#include <string_view>

namespace tolvex::kit {

extern const std::array<std::string_view, ICON_COUNT> ICON_PATHS;

}  // namespace tolvex::kit
