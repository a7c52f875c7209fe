#pragma once
// The element kinds a component builds with. Content given as a closure is bound: when what it read
// changes, the content is replaced and re-measured without rebuilding the element.
//     box(style().row().gap(8))                     a flex container (a column unless styled)
//     text([=] { return title.get(); })             plain text, never markup
//     image("https://host/cover.jpg")               a picture; what is beneath shows until it loads
//     image(Image)                                  pixels in memory (image_from_rgba)
//     svg(icon_text)                                an SVG document in the inherited text colour
//     scroll_view(style().grow(1))                  children move by its offset and are clipped to it
//     canvas_box([](QPainter& p, QSizeF size) { ... })  painted by a function (the canvas layer's hook)
// Engine thread only; each element is owned by the owner current at the call.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_node.h"
#include "framework/ui/style/declaration.h"

#include <QPointF>

#include <string>

namespace framework::ui {

Element box(const Style& style = {});
Element text(Source<std::string> content);
// A picture at an address is decoded under the caps of fit.kind, no larger than fit.drawn_side.
Element image(Source<ImageSource> source, ImageFit fit = {});
Element svg(Source<std::string> document);
Element scroll_view(const Style& style = {});
// Named apart from the canvas layer's namespace (framework::ui::canvas), which builds on it.
Element canvas_box(CanvasPaint paint);

// The canvas hook: paint again (the drawing's inputs changed), with no new layout.
void request_repaint(ElementId canvas_element);

// A scroll container's offset in px, a reactive value: reading subscribes; setting repaints (no layout)
// and is clamped to the scrollable range when drawn.
QPointF scroll_offset(ElementId scroll_element);
void set_scroll_offset(ElementId scroll_element, QPointF offset);

// What an image element shows now, and its natural size (0 × 0 until loaded).
ImageLoadState image_state(ElementId image_element);
layout::Size natural_size(ElementId element);

}  // namespace framework::ui
