#pragma once
// Where an element is: the transform from its border box (origin at the top left) to its parent's, made
// of its laid-out position, the parent's scroll offset (not for a scrollbar fixed in its container) and
// its own translate, scale and rotation about its centre, animated bindings included; composed up to
// the root it maps into the window. The painter, hit testing and element references all use these, so
// they agree.
// Engine thread only.

#include "framework/ui/element/element_id.h"

#include <QRectF>
#include <QTransform>

#include <optional>

namespace framework::ui {

struct ElementNode;
class ElementStore;

QTransform transform_in_parent(const ElementStore& store, const ElementNode& node);
// The element's opacity as painted: its style's times its animated bindings'.
float effective_opacity(const ElementNode& node);
QTransform transform_to_window(const ElementStore& store, ElementId element);
// The border box in window coordinates (the bounding box when rotated); none when the element is not in
// a window or its layout is not current.
std::optional<QRectF> rect_in_window(ElementStore& store, ElementId element);
// The scroll offset of a scroll element (0, 0 for others), untracked.
QPointF scroll_offset_of(const ElementNode& node);
// The offset as drawn: clamped to what the content leaves to scroll through.
QPointF effective_scroll_offset(const ElementStore& store, const ElementNode& node);

}  // namespace framework::ui
