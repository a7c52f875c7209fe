#pragma once
// AccessibilityObserver: what the element store tells the accessibility layer while assistive
// technology listens (the layer sets itself on the store when a screen reader first asks for a
// window): a name, state or value changed, an element joined a tree, an element is being freed. With
// no observer set each of these is one pointer test.
// Engine thread only.

#include "framework/ui/element/element_id.h"
#include "framework/ui/style/element_state.h"

namespace framework::ui {

class AccessibilityObserver {
public:
    virtual ~AccessibilityObserver() = default;
    virtual void name_changed(ElementId element) = 0;
    virtual void state_changed(ElementId element, State state, bool on) = 0;
    virtual void value_changed(ElementId element) = 0;
    // The element (and what it holds) was placed under a parent.
    virtual void attached(ElementId element) = 0;
    // Still readable (its parent, its data); freed right after.
    virtual void freeing(ElementId element) = 0;
};

}  // namespace framework::ui
