#pragma once
// Tooltip: the hover text of an element. After the pointer has rested on the element for
// TOOLTIP_DELAY, a small panel with the text shows below it (flipped above near the window's bottom,
// kept inside the window); it goes when the pointer leaves or the element goes. The tooltip takes no
// input, so presses and keys reach the page as if it were not there. An empty text shows nothing.
//     play_button.apply(with_tooltip([=] { return tr("player.play"); }));
// Engine thread only; the tooltip ends with its element.

#include "framework/ui/element/element.h"
#include "framework/ui/input/gestures.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace framework::ui {

// How long the pointer rests before the text shows: long enough that sweeping across a toolbar shows
// nothing, the usual desktop delay.
inline constexpr std::chrono::milliseconds TOOLTIP_DELAY{500};

struct TooltipOptions {
    Style panel_style;  // over the default look: small text on the foreground colour
    float offset = 6;
};

// The text is read (tracked) while the tooltip shows, so it follows the locale or a changing label.
Behaviour with_tooltip(std::function<std::string()> text, TooltipOptions options = {});

// The element's tooltip text now (tests, accessibility); none when it has no tooltip.
std::optional<std::string> tooltip_of(ElementId element);

}  // namespace framework::ui
