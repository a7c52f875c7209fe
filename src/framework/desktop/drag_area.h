#pragma once
// Drag areas of frameless windows: an element marked `drag` moves its window when pressed and dragged
// (a system move where the desktop offers one), and an element marked `no_drag` inside it (a button in
// a title bar) keeps its presses. The nearest mark from the pressed element upwards decides; where no
// element carries a mark, the window's title-bar strip (its top TitleBarOptions::height pixels) drags.
// A mark lives as long as its element.
// Engine thread only.

#include "framework/ui/element/element.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace framework::desktop {

enum class DragMode : std::uint8_t { Drag, NoDrag };

void set_drag_area(const ui::Element& element, DragMode mode);

// The mark that applies at a window point of the tree under `root`, or none.
[[nodiscard]] std::optional<DragMode> drag_mode_at(ui::ElementId root, QPointF window_point);

// Whether a press at `window_point` moves the window: the mark there, else the title-bar strip.
[[nodiscard]] bool press_moves_window(ui::ElementId root, QPointF window_point, float title_bar_height);

}  // namespace framework::desktop
