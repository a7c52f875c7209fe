#pragma once
// Element: the handle a component builds its interface with. Each setter records something on the
// element and returns the handle, so a view reads as one expression:
//     Element card = box(style().padding(16).radius(12).background(token("card")))
//         .test_id("card")
//         .child(text([=] { return title.get(); }).style(style().font_size(15).font_weight(600)))
//         .child(show_when([=] { return expanded.get(); }, [] { return text("more"); }));
// Bound values (closures) run in effects under the element's own owner and restyle or re-measure
// without rebuilding anything. Handles are small values; copying one does not copy the element.
// Engine thread only.

#include "framework/ui/animation/forward.h"
#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/animated_style.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/layout/geometry.h"
#include "framework/ui/style/style.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace framework::ui {

class Child;
class ElementRef;
struct ComputedStyle;

class Element {
public:
    Element() = default;
    explicit Element(ElementId id) : m_id(id) {}

    ElementId id() const { return m_id; }
    bool is_alive() const;
    ElementKind kind() const;

    // Appends declarations (later ones win).
    Element& style(const Style& style);
    // The literal utility-class forms (style/utility_classes.h); an unknown class stops the program,
    // since these strings are the program's own.
    Element& style(std::string_view utility_classes);

    Element& child(const Child& child);
    Element& children(const std::vector<Child>& children);

    // Lookup and tests.
    Element& test_id(std::string id);
    Element& class_name(std::string name);

    // Accessibility data (stored, never painted).
    Element& label(Source<std::string> label);
    Element& role(Role role);
    Element& hint(std::string hint);
    // A toggle (a button that stays on): assistive technology reads its selected state as checked.
    Element& checkable(bool on = true);
    Element& accessibility(Accessibility data);
    // Readers a screen reader's questions run (accessibility.h); each replaces the last of its kind.
    Element& accessible_value(std::function<AccessibleValue()> read);
    Element& accessible_set_size(std::function<std::size_t()> read);
    Element& accessible_position(std::function<std::size_t()> read);
    // Selected and disabled are state bits too, so state blocks follow them.
    Element& selected(Source<bool> selected);
    Element& disabled(Source<bool> disabled);

    // Marks the element as the hover and pressed group of its descendants (group_hover blocks).
    Element& group();
    // Takes keyboard focus (the input layer moves it; focus and focus-visible are state bits).
    Element& focusable(bool on = true, int tab_index = 0);
    Element& ref(const ElementRef& reference);
    // After each layout that changed the element's size, f gets the new size in the next frame; what it
    // writes takes effect in the frame after, never inside the running layout.
    Element& on_layout(std::function<void(layout::Size)> f);

    // Drives a style property with an animated value: a change repaints the element's subtree, with no
    // restyle and no layout. Bindings compose with the style and with each other (see animated_style.h).
    Element& animated(AnimatedProperty property, animation::AnimatedValue value);
    // Plays a one-shot motion now, once per build of the element; under reduced motion the end values
    // show at once.
    Element& motion(const animation::MotionSpec& spec);
    // Hands this element to a behaviour of another layer (a gesture, a drag region, a scrollbar):
    //     box(...).apply(on_pan({...}))
    template <class F>
    Element& apply(F&& behaviour) {
        std::invoke(std::forward<F>(behaviour), *this);
        return *this;
    }

    // Listeners by event type, run under the owner current when they were added (the input layer
    // delivers events with dispatch()).
    template <class E>
    Element& on(std::function<void(const E&)> listener);
    template <class E>
    std::size_t dispatch(const E& event) const;

    // State bits, as the input layer (and tests) set them.
    void set_state(State state, bool on) const;
    StateMask states() const;

    const ComputedStyle& computed_style() const;
    void dispose() const;

    bool operator==(const Element&) const = default;

private:
    void add_listener(std::type_index type, std::function<void(const void*)> call);
    std::size_t dispatch_erased(std::type_index type, const void* event) const;

    ElementId m_id;
};

// The value accessible_value() reads changed: assistive technology hears of it (nothing happens while
// none listens).
void notify_accessible_value(ElementId element);

template <class E>
Element& Element::on(std::function<void(const E&)> listener) {
    add_listener(typeid(E),
                 [listener = std::move(listener)](const void* event) { listener(*static_cast<const E*>(event)); });
    return *this;
}

template <class E>
std::size_t Element::dispatch(const E& event) const {
    return dispatch_erased(typeid(E), &event);
}

}  // namespace framework::ui
