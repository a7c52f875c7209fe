#pragma once
// The small building steps every view repeats: a text element from an owned string, a text property
// that is either fixed or computed from signals (one handle whatever the caller holds), and a press
// handler on a control that runs only for a plain press, under the owner of the view that made it.
//     on_press(button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill), [=] { dismiss(id); })
// Engine thread only; what these make belongs to the reactive owner current while the view is built.

#include "framework/reactive/node_id.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace tolvex::kit {

// A text element showing `content` with the default text style (the caller adds size, weight, colour).
framework::ui::Element text_element(std::string content);

// A text property's value: a text, or no text at all.
using TextValue = std::optional<std::string>;

// What into_reactive_value takes: a fixed text (a literal, an owned or shared string, or no text) or a
// closure that yields one from signals.
class TextProp {
public:
    TextProp(const char* text) : m_value(TextValue(text)) {}             // NOLINT: implicit by design
    TextProp(std::string text) : m_value(TextValue(std::move(text))) {}  // NOLINT
    TextProp(const std::shared_ptr<const std::string>& text)             // NOLINT
        : m_value(text ? TextValue(*text) : TextValue()) {}
    TextProp(std::nullopt_t) : m_value(TextValue()) {}  // NOLINT
    template <class F>
    requires(std::invocable<F&>&& std::convertible_to<std::invoke_result_t<F&>, TextValue>)
        TextProp(F closure)  // NOLINT
        : m_value(std::function<TextValue()>([f = std::move(closure)]() mutable { return TextValue(f()); })) {}

    const std::variant<TextValue, std::function<TextValue()>>& value() const { return m_value; }

private:
    std::variant<TextValue, std::function<TextValue()>> m_value;
};

// The handle of the signal (a fixed text) or memo (a closure) that holds a text property.
struct ReactiveHandle {
    framework::reactive::NodeId value;
    bool derived = false;

    // Tracked reads: the text, or nothing; text() gives "" for nothing.
    TextValue get() const;
    std::string text() const;
};

// A fixed value becomes a signal (derived false); a closure a memo (derived true) whose readers wake only
// when the text really changes (both none, or the same bytes, count as equal).
ReactiveHandle into_reactive_value(TextProp value);

// The press kind of a pointer press. Keyboard activation of a focused button (Enter or Space) counts as a
// plain press too: a control that ignored it could not be used from the keyboard. Every other kind is not.
inline constexpr std::uint8_t PLAIN_PRESS_KIND = 0;
inline constexpr std::uint8_t KEYBOARD_PRESS_KIND = 1;
bool is_plain_press(const framework::ui::PressEvent& event);

struct PressHandler {
    // The action, already wrapped by its maker in the is_plain_press filter.
    std::shared_ptr<const std::function<void(const framework::ui::PressEvent&)>> handler;
    // The owner the handler runs under; when it is gone the handler no longer runs.
    std::optional<framework::reactive::Owner> owner;
};

// The usual handler: `action` behind the plain-press filter, under the owner current now.
PressHandler press_handler(std::function<void()> action);

// Attaches the handler to a control (a button, or a plain box) and returns the element. Any other element
// kind (text, icon, image...) is returned unchanged and the handler is dropped: it is never called.
framework::ui::Element on_press(framework::ui::Element element, PressHandler handler);
// The same with press_handler(action).
framework::ui::Element on_press(framework::ui::Element element, std::function<void()> action);

}  // namespace tolvex::kit
