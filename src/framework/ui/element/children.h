#pragma once
// Children of an element: a static element, or a dynamic child that keeps a part of its parent's
// children up to date. show_when builds its branch while a condition holds and its fallback otherwise;
// reactive_child rebuilds whenever what its closure read changes; keyed (keyed_children.h) keeps one row
// per key across reorders. A dynamic child's previous build, owner and all, is disposed before the new
// one is made; builds run as the element's children in place (no wrapper box).
//     box().child(show_when([=] { return expanded.get(); }, [] { return text("details"); }))
// Engine thread only; a dynamic child lives under its parent element's owner.

#include "framework/reactive/batch.h"
#include "framework/ui/element/element.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace framework::ui {

// What a build gives: one element, several, or none.
struct Built {
    std::vector<Element> elements;
    Built() = default;
    Built(Element element) : elements{element} {}                    // NOLINT: a single element reads naturally
    Built(std::vector<Element> list) : elements(std::move(list)) {}  // NOLINT
};

using Builder = std::function<Built()>;

class DynamicChild {
public:
    virtual ~DynamicChild() = default;
    // Called once, under the parent element's owner, with the part it fills.
    virtual void mount(ElementId parent, std::size_t part) = 0;
};

class Child {
public:
    Child(Element element) : m_value(element) {}                                   // NOLINT
    Child(std::shared_ptr<DynamicChild> dynamic) : m_value(std::move(dynamic)) {}  // NOLINT

    const Element* element() const { return std::get_if<Element>(&m_value); }
    const std::shared_ptr<DynamicChild>* dynamic() const {
        return std::get_if<std::shared_ptr<DynamicChild>>(&m_value);
    }

private:
    std::variant<Element, std::shared_ptr<DynamicChild>> m_value;
};

// Built (untracked) while condition() holds, disposed with its owner when it turns false; then the
// fallback, if any, is built. The condition is compared as a bool: a re-run that gives the same answer
// rebuilds nothing.
Child show_when(std::function<bool()> condition, Builder build, Builder fallback = {});

// The closure runs tracked; whenever something it read changes, the previous build is disposed and the
// closure runs again. Elements made inside are owned by the build.
Child reactive_child(Builder build);

// The same, split: track() runs tracked and its result goes to build(), which runs untracked.
template <class T>
Child reactive_child(std::function<T()> track, std::function<Built(const T&)> build);

// Writes the parts and counts a build (for the reactive forms).
void fill_part(ElementId parent, std::size_t part, const Built& built);

namespace detail {
class ReactiveChild final : public DynamicChild {
public:
    explicit ReactiveChild(Builder build) : m_build(std::move(build)) {}
    void mount(ElementId parent, std::size_t part) override;

private:
    Builder m_build;
};
}  // namespace detail

template <class T>
Child reactive_child(std::function<T()> track, std::function<Built(const T&)> build) {
    return reactive_child(Builder([track = std::move(track), build = std::move(build)]() -> Built {
        T value = track();
        return reactive::untrack([&]() -> Built { return build(value); });
    }));
}

}  // namespace framework::ui
