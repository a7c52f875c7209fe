#include "kit/controls/element_helpers.h"

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element_kinds.h"

#include <utility>

namespace tolvex::kit {

namespace fw = framework;

fw::ui::Element text_element(std::string content) {
    return fw::ui::text(std::move(content));
}

TextValue ReactiveHandle::get() const {
    if (derived)
        return fw::reactive::Memo<TextValue>::from_id(value).get();
    return fw::reactive::Signal<TextValue>::from_id(value).get();
}

std::string ReactiveHandle::text() const {
    return get().value_or(std::string());
}

ReactiveHandle into_reactive_value(TextProp value) {
    if (const auto* fixed = std::get_if<TextValue>(&value.value()))
        return ReactiveHandle{fw::reactive::create_signal(*fixed).id(), false};
    // std::optional's equality is the one asked for: both empty, or both holding the same bytes.
    auto closure = std::get<std::function<TextValue()>>(value.value());
    auto memo = fw::reactive::create_memo([closure = std::move(closure)] { return closure(); });
    return ReactiveHandle{memo.id(), true};
}

bool is_plain_press(const fw::ui::PressEvent& event) {
    return event.kind == PLAIN_PRESS_KIND || event.kind == KEYBOARD_PRESS_KIND;
}

PressHandler press_handler(std::function<void()> action) {
    auto filtered = std::make_shared<const std::function<void(const fw::ui::PressEvent&)>>(
        [action = std::move(action)](const fw::ui::PressEvent& event) {
            if (is_plain_press(event))
                action();
        });
    return PressHandler{std::move(filtered), fw::reactive::current_owner()};
}

fw::ui::Element on_press(fw::ui::Element element, PressHandler handler) {
    // Controls are boxes (the button control is a box with the button role); text, icons, images and the
    // other kinds take no press of their own, so a handler given to them is dropped without a word.
    if (element.kind() != fw::ui::ElementKind::Box || !handler.handler)
        return element;
    element.on<fw::ui::PressEvent>(
        [listener = std::move(handler.handler), owner = std::move(handler.owner)](const fw::ui::PressEvent& event) {
            if (!owner) {
                (*listener)(event);
                return;
            }
            if (!owner->is_alive())
                return;
            fw::reactive::with_owner(*owner, [&] { (*listener)(event); });
        });
    return element;
}

fw::ui::Element on_press(fw::ui::Element element, std::function<void()> action) {
    return on_press(element, press_handler(std::move(action)));
}

}  // namespace tolvex::kit
