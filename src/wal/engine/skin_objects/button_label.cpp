/*
 * Keeps a button's caption in step with the button's parameters. The caption is a separate text
 * object whose id the button's record holds: the first update that finds a text creates it, and
 * later ones push the new values into it. Calling the update again is therefore harmless while
 * that object lives, and a deleted caption is replaced on the next call.
 */
#include "wal/engine/skin_objects/button_label.h"

#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"

#include <string>

namespace tolvex::wal::engine {

namespace {

bool is_button(WidgetKind kind) {
    return kind == WidgetKind::Button || kind == WidgetKind::ToggleButton || kind == WidgetKind::NStatesButton;
}

}  // namespace

void update_button_label(SkinEngine& engine, std::uint32_t button) {
    const GuiRecord* record = gui_record(engine, button);
    if (!record || !is_button(record->kind))
        return;
    // Own copies, so the values hold while objects are created or changed below.
    const std::string text(find_param_value("text", record->params).value_or(""));
    const std::string color(find_param_value("color", record->params).value_or("wasabi.button.text"));
    const std::string size(find_param_value("fontsize", record->params).value_or("11"));
    // A held id is not enough, since the text object may have been deleted in the meantime.
    if (record->label && gui_record(engine, *record->label)) {
        const std::uint32_t label = *record->label;
        // An empty text is passed on as well, which blanks an existing caption instead of removing
        // it.
        set_object_xml_param(engine, label, "text", text);
        set_object_xml_param(engine, label, "color", color);
        set_object_xml_param(engine, label, "fontsize", size);
        return;
    }
    if (text.empty())
        return;
    // A ghost, so the button under it takes the clicks.
    const auto label = new_gui_object(engine, button, WidgetKind::Text, "Text",
                                      {{"text", text},
                                       {"x", "0"},
                                       {"y", "0"},
                                       {"w", "0"},
                                       {"h", "0"},
                                       {"relatw", "1"},
                                       {"relath", "1"},
                                       {"align", "center"},
                                       {"valign", "center"},
                                       {"color", color},
                                       {"fontsize", size},
                                       {"ghost", "1"}});
    if (!label)
        return;
    // Looked up afresh instead of through `record`, which was taken before the new object was
    // made.
    if (GuiRecord* owner = gui_record(engine, button))
        owner->label = *label;
    // Comes after the button has taken the label's id, so the link is in place when the layout is
    // computed.
    layout_object(engine, *label);
}

}  // namespace tolvex::wal::engine
