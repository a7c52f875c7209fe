#pragma once
// ElementRef: a reference set on an element while building, read later: the element it names (invalid
// once that element is disposed), and its laid-out rectangle in window coordinates, which is none while
// the element is not in a window or has not been laid out in its current state. request_rect answers
// after the next frame (at once-ish when there is no window: none, on the next turn). The input layer
// adds focus and scroll requests on top.
// Engine thread only; copies share one reference.

#include "framework/ui/element/element_id.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace framework::ui {

class ElementRef {
public:
    ElementRef();

    ElementId element() const { return *m_slot; }
    bool is_set() const;
    // In a window and laid out.
    bool is_attached() const;
    std::optional<QRectF> rect_in_window() const;
    void request_rect(std::function<void(std::optional<QRectF>)> answer) const;

    // For Element::ref.
    void attach(ElementId element) const;

private:
    std::shared_ptr<ElementId> m_slot;
};

}  // namespace framework::ui
