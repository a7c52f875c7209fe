#pragma once
// OverlayLayer: the layer above a window's page where pop-ups live (menus, popovers, selects, sheets,
// tooltips, alerts). It is a child of the window's root box that covers the window and is drawn above
// the page whatever was mounted after it (z-index), so its entries also take pointer input first; the
// layer itself takes none (pointer-events box-none): where no entry is, presses reach the page. Entries
// stack in the order they were added, the latest on top, and leave the layer when they are disposed.
//     OverlayLayer::of(window).add(entry);
// Engine thread only; one per window, made on first use and gone with the window.

#include "framework/ui/element/element.h"

#include <vector>

namespace framework::ui {

class WindowSurface;

// Above anything the page gives a z-index (the page's own values stay below 100).
inline constexpr int OVERLAY_Z_INDEX = 1000;

class OverlayLayer {
public:
    // The window's layer, made on first use.
    static OverlayLayer& of(WindowSurface& window);
    // The layer of the window showing element; none when the element is in no window.
    static OverlayLayer* of_element(ElementId element);

    explicit OverlayLayer(WindowSurface& window);
    OverlayLayer(const OverlayLayer&) = delete;
    OverlayLayer& operator=(const OverlayLayer&) = delete;

    WindowSurface& window() { return m_window; }
    Element element() const { return m_layer; }

    // Puts entry on top of the others. It stays owned by the owner it was made under; disposing it
    // takes it out of the layer.
    void add(Element entry);
    // The live entries, bottom first.
    std::vector<Element> entries() const;

private:
    WindowSurface& m_window;
    Element m_layer;
    std::size_t m_part = 0;
};

}  // namespace framework::ui
