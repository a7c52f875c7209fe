#pragma once
// LayoutAnimator: carries out a window's layout-animation request at the layout pass that follows it.
// Elements that appear (laid out for the first time under a parent that was already shown) fade in with
// the request's appear transition; elements that stay but end up elsewhere in the window slide from
// their old place to the new one with its update transition (only the outermost element that moved: its
// descendants move with it). Sizes change at once, and removed elements are gone at once: they have no
// element left to animate. Everything animated is paint-only (animated bindings), so no further layout.
// Engine thread only; one per window, used by its frame.

#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/layout_animation.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/layout/node_id.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace framework::ui {

class ElementStore;

class LayoutAnimator {
public:
    LayoutAnimator();
    ~LayoutAnimator();
    LayoutAnimator(const LayoutAnimator&) = delete;
    LayoutAnimator& operator=(const LayoutAnimator&) = delete;

    void request(const animation::LayoutAnimationRequest& request) { m_mailbox.request(request); }
    bool has_pending() const { return m_mailbox.has_pending(); }

    // Called after a layout pass, before placing: starts the animations for the boxes that changed.
    // Returns how many elements it animated.
    std::size_t apply(ElementStore& store, std::span<const layout::NodeId> changed);

private:
    struct Channels {
        animation::AnimatedValue x;
        animation::AnimatedValue y;
        animation::AnimatedValue opacity;
    };
    Channels& channels_for(ElementStore& store, ElementId id);

    animation::LayoutAnimationMailbox m_mailbox;
    std::shared_ptr<std::unordered_map<ElementId, Channels>> m_channels;
};

}  // namespace framework::ui
