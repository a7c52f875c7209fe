#pragma once
// Drawing one element in its own coordinates (the painter's transform maps its border box's top left
// to the device): outer shadows outside the border box, the background colour then the gradient inside
// the rounded border box, the borders (per side width and colour, solid or dashed), the content (text,
// image with object-fit, SVG in the text colour, the canvas hook), and the outline outside the box.
// Engine thread only.

#include "framework/ui/layout/layout_box.h"

#include <QRectF>
#include <QTransform>

class QPainter;

namespace framework::ui {

struct ElementNode;
class ShadowCache;

// `area`: what is being repainted, in the element's coordinates; where it keeps clear of the rounded
// corners the background is filled as a rectangle (the same pixels, far cheaper than the rounded shape).
void paint_box(QPainter& painter, const ElementNode& node, const layout::LayoutBox& box, const QTransform& to_device,
               ShadowCache& shadows, const QRectF& area);
void paint_content(QPainter& painter, ElementNode& node, const layout::LayoutBox& box, const QTransform& to_device);
void paint_outline(QPainter& painter, const ElementNode& node, const layout::LayoutBox& box);

}  // namespace framework::ui
