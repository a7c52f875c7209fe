#pragma once
// The canvas element: an element that hosts a CanvasView. The drawing function runs at build and again
// whenever a value it read changes; a live number of the drawing that moves, or an image that arrives,
// repaints the element without running the function (and without any layout). The element lays out like
// a box (give it a size or let it grow), reports its laid-out size after each layout that changed it,
// and takes pointer events like any element (Element::on<PointerEvent>, on_pan...). Images load through
// the window's image store unless a loader is given.
//     canvas_element([=] { return draw_dial(level); }, {.on_size = [=](layout::Size s) { size.set(s); }})
//         .style(style().flex(1, 1, 0))
// Engine thread only; the view belongs to the element.

#include "framework/ui/canvas/canvas_view.h"
#include "framework/ui/element/element.h"

#include <QSizeF>

#include <functional>

namespace framework::ui {

// How the element paints its view: given the view, the painter (element coordinates) and the size.
using CanvasPainter = std::function<void(const canvas::CanvasView&, QPainter&, const QSizeF&)>;

struct CanvasElementOptions {
    canvas::ImageLoader loader;                 // empty: the image store's load_image
    std::function<void(layout::Size)> on_size;  // after each layout that changed the size
    CanvasPainter painter;                      // empty: the view paints through its own layer
};

Element canvas_element(canvas::CanvasView::DrawFunction draw, CanvasElementOptions options = {});

// The view a canvas element hosts (tests dump its drawing); invalid for other elements.
canvas::CanvasView canvas_view_of(const Element& element);

}  // namespace framework::ui
