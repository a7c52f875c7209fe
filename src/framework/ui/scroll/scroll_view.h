#pragma once
// Scroll views: a vertical or a horizontal scroll container with the program-wide scrollbar, moved by
// the wheel (the input layer), by dragging the thumb or pressing the track, and by the program. The
// position is a reactive value; setting it clamps to the range of the last layout and repaints without
// any layout. An animated move eases over SCROLL_ANIMATION; under reduced motion it jumps, and a wheel
// turn stops it. Children are laid out in the view's direction and never virtualised (every child is
// built; long lists use the virtual list).
//     Element page = vertical_scroll(style().flex(1, 1, 0)).child(column);
//     set_scroll_position(page, 0, ScrollMotion::Animated);
//     scroll_into_view(line_ref, ScrollAlign::Center, ScrollMotion::Animated);
// Engine thread only; a view's state belongs to its element.

#include "framework/ui/element/element.h"
#include "framework/ui/element/element_ref.h"

#include <chrono>
#include <cstdint>

namespace framework::ui {

enum class ScrollAxis : std::uint8_t { Vertical, Horizontal };
enum class ScrollMotion : std::uint8_t { Jump, Animated };
// Where a child ends up: its start at the view's start, centred, its end at the view's end, or moved
// only as far as needed to be whole in view.
enum class ScrollAlign : std::uint8_t { Start, Center, End, Nearest };

inline constexpr std::chrono::milliseconds SCROLL_ANIMATION{300};

// A column that scrolls vertically; a row that scrolls horizontally.
Element vertical_scroll(const Style& style = {});
Element horizontal_scroll(const Style& style = {});

// The position along the view's axis, px; a tracked read.
float scroll_position(const Element& view);
// Clamped to 0..max_scroll_position (as of the last layout; before the first layout only to 0).
void set_scroll_position(const Element& view, float position, ScrollMotion motion = ScrollMotion::Jump);
// How far the view can scroll, as of the last layout; untracked.
float max_scroll_position(const Element& view);
bool is_scroll_animating(const Element& view);

// Scrolls the nearest scroll view around the referenced element so that it shows with the alignment.
// Waits for the next frame when the layout is not current (a child just built). Nothing happens when
// the reference names no element or no scroll view holds it.
void scroll_into_view(const ElementRef& reference, ScrollAlign align = ScrollAlign::Nearest,
                      ScrollMotion motion = ScrollMotion::Animated);

}  // namespace framework::ui
