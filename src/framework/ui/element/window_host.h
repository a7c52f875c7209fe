#pragma once
// WindowHost: what the element tree asks of the window that shows a tree: a frame when something
// changed, and the viewport. The window layer implements it; the store finds a tree's host at its root.
// Engine thread only.

#include "framework/ui/layout/geometry.h"

#include <QRectF>

#include <functional>

namespace framework::ui {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Something in the tree needs restyling, layout or painting: run a frame soon. Idempotent.
    virtual void request_frame() = 0;
    virtual layout::Size viewport_size() const = 0;
    // Repaint this window rectangle (what an element that went away covered).
    virtual void invalidate_window_rect(const QRectF& rect) = 0;
    // Runs f once after the next frame has laid out and painted (a frame is requested).
    virtual void after_next_frame(std::function<void()> f) = 0;
};

}  // namespace framework::ui
