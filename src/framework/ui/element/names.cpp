// Printed names of element kinds and roles, as tree dumps and tests read them.

#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/element_id.h"

namespace framework::ui {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new kind without a name. The views refer to string literals and stay valid for the whole run.
std::string_view element_kind_name(ElementKind kind) {
    switch (kind) {
        case ElementKind::Box:
            return "box";
        case ElementKind::Text:
            return "text";
        case ElementKind::Image:
            return "image";
        case ElementKind::Svg:
            return "svg";
        case ElementKind::Scroll:
            return "scroll";
        case ElementKind::Canvas:
            return "canvas";
    }
    // Reached by a value that matches no case, such as an integer cast to the enum.
    return "?";
}

// Spelling differs between roles: MenuItem prints with a hyphen, TabList and ListBox as one word,
// so comparisons need the exact text. "image" and "text" are kind names as well, so the string
// alone does not tell a role from a kind.
std::string_view role_name(Role role) {
    switch (role) {
        case Role::None:
            return "none";
        case Role::Button:
            return "button";
        case Role::Link:
            return "link";
        case Role::Checkbox:
            return "checkbox";
        case Role::Tab:
            return "tab";
        case Role::Adjustable:
            return "adjustable";
        case Role::MenuItem:
            return "menu-item";
        case Role::TabList:
            return "tablist";
        case Role::Image:
            return "image";
        case Role::Text:
            return "text";
        case Role::Menu:
            return "menu";
        case Role::Dialog:
            return "dialog";
        case Role::List:
            return "list";
        case Role::Switch:
            return "switch";
        case Role::Option:
            return "option";
        case Role::ListBox:
            return "listbox";
        case Role::Tooltip:
            return "tooltip";
        case Role::AlertDialog:
            return "alertdialog";
        case Role::Heading:
            return "heading";
        case Role::Region:
            return "region";
        case Role::Notification:
            return "notification";
        case Role::ComboBox:
            return "combobox";
    }
    // Role::None prints "none", so "?" does not mean an element without a role.
    return "?";
}

}  // namespace framework::ui
