#pragma once
// Accessibility data of an element: stored and exposed to assistive technology and tests, never
// painted. The label is plain text (it may carry a lyrics line or a station name). Roles keep the
// numbers the interface uses for them (0 none, 1 button, 2 link, 13 checkbox, 24 tab); the others get
// numbers of their own. The button properties are kept as given. Adjustable elements and the rows of
// a list can add readers for what a screen reader asks of them (their value, the list's size, a row's
// position); an element without them costs nothing more.
// Plain values; any thread (the readers: the engine thread).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace framework::ui {

enum class Role : std::uint8_t {
    None = 0,
    Button = 1,
    Link = 2,
    Checkbox = 13,
    Tab = 24,
    // Roles without a number of their own in the interface's list.
    Adjustable = 100,
    MenuItem = 101,
    TabList = 102,
    Image = 103,
    Text = 104,
    Menu = 105,
    Dialog = 106,
    List = 107,
    Switch = 108,
    Option = 109,
    ListBox = 110,
    Tooltip = 111,
    AlertDialog = 112,
    Heading = 113,       // a page's or a section's title
    Region = 114,        // a page: a landmark named by its heading
    Notification = 115,  // a notice that comes and goes (a toast): announced when it shows
    ComboBox = 116,      // a choice's trigger (a select): named by its label, showing the chosen item
};

// "none", "button", "link", "checkbox", "tab", "adjustable", "menu-item", "tablist", ...
std::string_view role_name(Role role);

struct Accessibility {
    std::string label;
    Role role = Role::None;
    bool selected = false;
    std::string hint;
    std::optional<bool> busy;
    std::optional<bool> expanded;
    std::optional<bool> has_popup;
    bool checkable = false;  // a toggle: its selected state reads as checked
    float hit_slop = 0;      // px added on every side for pointer hits

    bool operator==(const Accessibility&) const = default;
};

// What an adjustable element reports: its value within its range, the step a key moves it by, and the
// value as words when a number alone says too little ("35 %", "1:20").
struct AccessibleValue {
    double value = 0;
    double minimum = 0;
    double maximum = 100;
    double step = 1;
    std::string text;

    bool operator==(const AccessibleValue&) const = default;
};

// Readers run when assistive technology asks, never while painting; unset ones are not asked.
struct AccessibleReaders {
    std::function<AccessibleValue()> value;  // an adjustable element
    std::function<std::size_t()> set_size;   // a list: its rows in all, built or not
    std::function<std::size_t()> position;   // a row of a list: its position, from 0
};

// Assistive technology sets an adjustable element's value (an Element::on listener takes it and moves
// the value as a key step would; values outside the range are clamped by the listener).
struct SetValueRequest {
    double value = 0;
};

}  // namespace framework::ui
