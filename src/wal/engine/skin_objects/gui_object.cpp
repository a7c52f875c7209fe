/*
 * Turns a widget kind and its parameter list into a GuiRecord, then hangs that record on a freshly
 * appended entry of the engine's object table. new_gui_object fills the record completely before
 * it asks for the entry, so a refused entry leaves the parent's child list untouched. The link
 * from the parent is made last, once the new id is known.
 */
#include "wal/engine/skin_objects/gui_object.h"

#include "wal/engine/core/object_table.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

namespace tolvex::wal::engine {

GuiRecord new_gui_record(WidgetKind kind, ParamList params) {
    GuiRecord record;
    record.kind = kind;
    for (const auto& [name, value] : params) {
        if (name == "id") {
            record.id = value;
            // The first id wins, while the lookups below take the last entry of a repeated name:
            // with id=a and then id=b the object is a.
            break;
        }
    }
    if (const auto visible = find_param_value("visible", params))
        record.visible = maki::parse_bool_text(*visible, true);
    if (const auto mode = find_param_value("mode", params))
        record.mode = maki::parse_strict_int(maki::trim_white_space(*mode)).value_or(1);
    if (kind == WidgetKind::Slider) {
        if (const auto low = find_param_value("low", params))
            record.position = maki::parse_int_text(*low).value_or(0);
    }
    // Moved last, because the lookups above still read the list.
    record.params = std::move(params);
    return record;
}

std::optional<std::uint32_t> new_gui_object(SkinEngine& engine, std::uint32_t parent, WidgetKind kind,
                                            std::string_view class_name, ParamList params) {
    std::optional<std::uint32_t> layout;
    std::optional<std::uint32_t> container;
    // A parent id without a record leaves both unset; the object is created all the same.
    if (const GuiRecord* parent_record = gui_record(engine, parent)) {
        layout = parent_record->layout;
        container = parent_record->container;
    }
    auto record = std::make_unique<GuiRecord>(new_gui_record(kind, std::move(params)));
    record->parent = parent;
    record->layout = layout;
    record->container = container;
    if (kind == WidgetKind::AnimatedLayer) {
        if (const auto start = find_param_value("start", record->params))
            record->frame = maki::parse_int_text(*start).value_or(0);
        if (const auto autoplay = find_param_value("autoplay", record->params);
            autoplay && maki::parse_bool_text(*autoplay, false))
            record->playing = 0.0;
    }
    const auto id = append_object(engine, ObjectKind::Gui, maki::class_id_by_name(class_name));
    if (!id)
        return std::nullopt;
    engine.objects[*id].body->gui = std::move(record);
    // Looked up again rather than kept from above, since the append to the table comes in between.
    if (GuiRecord* parent_record = gui_record(engine, parent))
        parent_record->children.push_back(*id);
    mark_changed(engine, parent);
    return id;
}

}  // namespace tolvex::wal::engine
