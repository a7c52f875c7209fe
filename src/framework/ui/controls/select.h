#pragma once
// Select: picks one value from a list. The caller gives the items (value and label), the current value
// (read tracked) and the trigger (the "trigger" slot, usually a button showing the current label); a
// press on the trigger, or Enter, Space or the arrows on it, opens the list below it. The list puts the
// focus on the current item (keyboard focus, so "focus:bg-accent"-style blocks highlight it), the
// arrows, Home and End move, Enter, Space or a press choose: on_change(value) runs when the value
// differs, and the list closes. Escape and a press outside close it unchanged.
//     Select language = select({.items = LANGUAGES, .value = [=] { return locale.get(); },
//                                .on_change = [=](const std::string& v) { locale.set(v); },
//                                .popup_style = list_look, .item_style =
//                                style().focus(style().background(token("accent")))});
//     language.trigger(language_button);
// Engine thread only; the select belongs to the owner current at select() and ends with its element.

#include "framework/ui/element/element.h"
#include "framework/ui/overlay/placement.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework::ui {

class PopupTrigger;

struct SelectItem {
    std::string value;
    std::string label;
    bool operator==(const SelectItem&) const = default;
};

struct SelectProps {
    std::vector<SelectItem> items;
    std::function<std::string()> value;  // read tracked
    std::function<void(const std::string&)> on_change;
    // The gap between the trigger and the list (the one number callers set, 4 px).
    float offset = 4;
    float margin = 8;
    Style popup_style;  // the list panel
    Style item_style;   // each item; it is Selected while it holds the current value
    // The content of an item; its label as text when absent.
    std::function<Element(const SelectItem& item)> item_view;
};

class Select {
public:
    explicit Select(std::shared_ptr<PopupTrigger> state) : m_state(std::move(state)) {}

    Element element() const;
    Select& trigger(Element trigger);
    void open();
    void close();
    bool is_open() const;

private:
    std::shared_ptr<PopupTrigger> m_state;
};

Select select(SelectProps props);

// The label of value among items; empty when none holds it.
std::string select_label(const std::vector<SelectItem>& items, const std::string& value);

}  // namespace framework::ui
