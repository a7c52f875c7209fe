/*
 * Reads typed values out of parameter lists and applies parameter changes to live objects. The
 * readers turn missing or unreadable text into a default or none, so callers need no error path.
 * set_object_xml_param stores the new text first and then refreshes what depends on that name: the
 * rectangle, slider position, label, group content or visibility. Reads and writes of a repeated
 * name both go to its last entry, which keeps them in agreement.
 */
#include "wal/engine/skin_objects/object_params.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/button_label.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <limits>

namespace tolvex::wal::engine {

using maki::MakiValue;

// A missing parameter and an empty one look the same to the caller. The view points at existing
// text and must not outlive it.
std::string_view attr_text(const ParamList& params, std::string_view name) {
    return find_param_value(name, params).value_or(std::string_view());
}

// Decided by the first character alone, in either case; a leading space makes it false.
bool attr_vertical(const ParamList& params) {
    const auto value = find_param_value("orientation", params);
    return value && !value->empty() && ((*value)[0] == 'v' || (*value)[0] == 'V');
}

// Looks up the fixed key "time_remaining" and gives its stored text unparsed, or none if the key
// is absent. The view refers to the map's own string, so it lasts as long as that entry is
// unchanged.
std::optional<std::string_view> read_skin_option_bool(const std::map<std::string, std::string>& store) {
    const auto stored = store.find("time_remaining");
    if (stored == store.end())
        return std::nullopt;
    return std::string_view(stored->second);
}

std::int32_t attr_int(const ParamList& params, std::string_view name, std::int32_t default_value) {
    const auto value = find_param_value(name, params);
    if (!value)
        return default_value;
    return maki::parse_int_text(*value).value_or(default_value);
}

// Unreadable text counts as not set, which is why an object with a bad "w" gets its natural width.
std::optional<std::int32_t> attr_int_if_set(const ParamList& params, std::string_view name) {
    const auto value = find_param_value(name, params);
    return value ? maki::parse_int_text(*value) : std::nullopt;
}

// 3000000000 becomes 2147483647 instead of wrapping to a negative number.
std::int32_t saturate_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t gui_param_int(const SkinEngine& engine, std::uint32_t id, std::string_view name) {
    const GuiRecord* record = gui_record(engine, id);
    return record ? attr_int(record->params, name, 0) : 0;
}

bool attr_bool(const ParamList& params, std::string_view name) {
    const auto value = find_param_value(name, params);
    return value && maki::parse_bool_text(*value, false);
}

// Text with a comma is not taken as a number and means opaque, as does missing or unreadable text.
// Numbers are held to 0 to 255, so 300 gives 255 and -5 gives 0.
std::int32_t gui_alpha(const ParamList& params) {
    const auto value = find_param_value("alpha", params);
    if (!value || value->find(',') != std::string_view::npos)
        return 255;
    const auto number = maki::parse_int_text(*value);
    if (!number)
        return 255;
    return std::clamp(*number, 0, 255);
}

std::int32_t gui_active_alpha(const ParamList& params) {
    const auto value = find_param_value("activealpha", params);
    const auto number = value ? maki::parse_int_text(*value) : std::nullopt;
    return number ? std::clamp(*number, 0, 255) : 255;
}

// A known action fixes the range and ignores "low" and "high". Otherwise they are returned as
// written, possibly with low above high, so a caller must order them before clamping.
std::pair<std::int32_t, std::int32_t> slider_value_range(const ParamList& params) {
    const std::string action = maki::ascii_lower(find_param_value("action", params).value_or(""));
    if (action == "seek")
        return {0, 65535};
    if (action == "volume")
        return {0, 255};
    if (action == "pan" || action == "eq_band" || action == "eq_preamp")
        return {-127, 127};
    return {attr_int(params, "low", 0), attr_int(params, "high", 255)};
}

// Changes the last entry of that name, the one lookups read, and leaves earlier duplicates alone;
// a new name is appended. Names are compared exactly, so the caller supplies them in lower case.
void set_gui_param(GuiRecord& record, std::string_view name, std::string_view value) {
    for (auto it = record.params.rbegin(); it != record.params.rend(); ++it) {
        if (it->first == name) {
            it->second = std::string(value);
            return;
        }
    }
    record.params.emplace_back(std::string(name), std::string(value));
}

void set_object_xml_param(SkinEngine& engine, std::uint32_t id, std::string_view name, std::string_view value) {
    DispatchScope scope(engine);
    const std::string n = maki::ascii_lower(name);
    if (n == "visible") {
        // Stores the text as given; set_object_visible replaces it with 1 or 0 if the visibility
        // really changes.
        if (GuiRecord* record = gui_record(engine, id))
            set_gui_param(*record, "visible", value);
        set_object_visible(engine, id, maki::parse_bool_text(value, true));
        return;
    }
    GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    // The parameters are looked through for the name; a script can give an object very many.
    (void)charge_work(engine, record->params.size() * VISIT_WORK);
    set_gui_param(*record, n, value);
    if (n == "x" || n == "y" || n == "relatx" || n == "relaty" || n == "relatw" || n == "relath" || n == "fitparent") {
        layout_object(engine, id);
    } else if (n == "w" || n == "h") {
        if (record->kind == WidgetKind::Layout) {
            // The side that was not named keeps its current size, and so does the named one if its
            // text is unreadable. resize_layout then applies the limits.
            const std::int32_t w = n == "w" ? maki::parse_int_text(value).value_or(record->rect.w) : record->rect.w;
            const std::int32_t h = n == "h" ? maki::parse_int_text(value).value_or(record->rect.h) : record->rect.h;
            resize_layout(engine, id, w, h);
        } else {
            layout_object(engine, id);
        }
    } else if (n == "low" || n == "high") {
        auto [low, high] = slider_value_range(record->params);
        // std::clamp requires low not to exceed high, which a script can break by setting the two
        // limits one at a time. The range already includes the new limit, because it was stored
        // above.
        if (low > high)
            std::swap(low, high);
        record->position = std::clamp(record->position, low, high);
        mark_changed(engine, id);
    } else if (n == "text" || n == "default") {
        // Cleared before the label is updated, so a previously held display text does not outlast
        // the new parameter.
        record->display_text.reset();
        mark_changed(engine, id);
        update_button_label(engine, id);
    } else if (n == "mode") {
        record->mode = maki::parse_int_text(value).value_or(1);
        mark_changed(engine, id);
    } else if (n == "groupid" && record->holds_group) {
        // An own copy, so the name stays valid whatever filling the object does to the text behind
        // the view.
        const std::string group_id(value);
        engine.skin->fill_custom_object(engine, id, group_id);
    } else if (n == "image" || n == "background") {
        ++record->change_counter;
        mark_changed(engine, id);
        // An object without "w" or "h" may take its size from this bitmap, so a new picture can
        // change its rectangle.
        layout_object(engine, id);
    } else {
        ++record->change_counter;
        mark_changed(engine, id);
    }
}

void set_object_visible(SkinEngine& engine, std::uint32_t id, bool visible) {
    GuiRecord* record = gui_record(engine, id);
    // Setting the state it already has does nothing, so no onSetVisible is raised for it.
    if (!record || record->visible == visible)
        return;
    record->visible = visible;
    // Kept in step with the flag, so reading the parameter back gives the current state.
    set_gui_param(*record, "visible", visible ? "1" : "0");
    mark_changed(engine, id);
    if (record->kind == WidgetKind::Layout)
        engine.windows_changed = true;
    if (record->parent)
        mark_changed(engine, *record->parent);
    // Runs last, when the flag, parameter and change marks agree; the record is not touched after
    // the script has run.
    if (has_listeners(engine, id)) {
        const MakiValue args[] = {MakiValue::from_bool(visible ? 1 : 0)};
        (void)run_maki_event(engine, id, "onSetVisible", args);
    }
}

}  // namespace tolvex::wal::engine
