#pragma once
// Accessibility data of an element: stored and exposed to assistive technology and tests, never
// painted. The label is plain text (it may carry a lyrics line or a station name). Roles keep the
// numbers the interface uses for them (0 none, 1 button, 2 link, 13 checkbox, 24 tab); the others get
// numbers of their own. The button properties are kept as given.
// Plain values; any thread.

#include <cstdint>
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
    float hit_slop = 0;  // px added on every side for pointer hits

    bool operator==(const Accessibility&) const = default;
};

}  // namespace framework::ui
