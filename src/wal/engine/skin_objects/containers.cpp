/*
 * Finds the skin's windows and changes what they show. Names and component references are first
 * brought to one lower-case form, so that a short name, a "guid:" reference and a GUID text can be
 * compared as equals. Showing and switching update the container's record and set the change flags
 * around script events, and the order of the two decides what a handler sees. The list of visible
 * layouts and the state of the toggle buttons are computed from those records on demand.
 */
#include "wal/engine/skin_objects/containers.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/value/unicode_text.h"

#include <array>
#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

namespace {

struct Component {
    std::string_view reference;
    std::string_view guid;
};

// Both columns are in lower case, because the lookup lowers its input and then compares exactly.
// Several references may lead to one GUID.
constexpr std::array<Component, 8> COMPONENTS = {{
    {"pl", "{45f3f7c1-a6f3-4ee6-a15e-125e92fc3f8d}"},
    {"playlist", "{45f3f7c1-a6f3-4ee6-a15e-125e92fc3f8d}"},
    {"ml", "{6b0edf80-c9a5-11d3-9f26-00c04f39ffc6}"},
    {"library", "{6b0edf80-c9a5-11d3-9f26-00c04f39ffc6}"},
    {"musiclibrary", "{6b0edf80-c9a5-11d3-9f26-00c04f39ffc6}"},
    {"avs", "{0000000a-000c-0010-ff7b-01014263450c}"},
    {"video", "{f0816d7b-fffc-4343-80f2-e8199aa15cc3}"},
    {"player", "{e6323f86-1724-4cd3-9d87-70591fc16e5e}"},
}};

}  // namespace

std::string container_component_guid(std::string_view reference) {
    std::string r = maki::ascii_lower(maki::trim_white_space(reference));
    // The prefix is taken off and the rest goes through the same lookup, so "guid:ml" and "ml"
    // give the same GUID. A bare "guid:" names nothing.
    if (r.size() >= 5 && r.starts_with("guid:")) {
        if (r.size() == 5)
            return {};
        r.erase(0, 5);
    }
    for (const Component& component : COMPONENTS) {
        if (!component.reference.empty() && component.reference == r)
            return std::string(component.guid);
    }
    // Text that opens with a brace is passed through as a GUID in lower case, with no check of its
    // form and whether or not the table knows it.
    if (r.starts_with("{"))
        return r;
    return {};
}

std::optional<std::uint32_t> find_container(const SkinEngine& engine, std::string_view name) {
    const std::string n = maki::ascii_lower(maki::trim_white_space(name));
    // An id match wins over a component match, whatever the order of the containers.
    for (const std::uint32_t id : engine.containers) {
        const ContainerRecord* record = container_record(engine, id);
        if (record && maki::ascii_equal_ignore_case(record->id, n))
            return id;
    }
    const std::string guid = container_component_guid(n);
    // Without this exit an empty GUID would equal the result for an empty or unknown component
    // entry, and an unrelated container would match.
    if (guid.empty())
        return std::nullopt;
    for (auto it = engine.containers.rbegin(); it != engine.containers.rend(); ++it) {
        const ContainerRecord* record = container_record(engine, *it);
        if (!record)
            continue;
        std::string_view components = record->components;
        // Walks the semicolon-separated list. For the last entry `semicolon` is npos, so substr
        // takes all that is left, and the loop ends after that comparison.
        while (true) {
            const std::size_t semicolon = components.find(';');
            // Each entry is normalised like the name, so a container listing "guid:pl" is found by
            // "playlist": both give the same GUID.
            if (container_component_guid(components.substr(0, semicolon)) == guid)
                return *it;
            if (semicolon == std::string_view::npos)
                break;
            components.remove_prefix(semicolon + 1);
        }
    }
    return std::nullopt;
}

void set_container_visible(SkinEngine& engine, std::uint32_t container, bool visible) {
    DispatchScope scope(engine);
    // Done before the record is fetched, so the pointer and the layout list used below are those
    // after the container is built.
    if (visible)
        engine.skin->realize_container(engine, container);
    ContainerRecord* record = container_record(engine, container);
    // Asking for the state the container already has raises no event.
    if (!record || record->visible == visible)
        return;
    // Set before the events, so handlers already see the new visibility.
    record->visible = visible;
    engine.windows_changed = true;
    // A container without a valid current layout still changes its visibility, but there is no
    // layout to name in an event.
    if (record->current_layout >= record->layouts.size())
        return;
    const std::uint32_t layout = record->layouts[record->current_layout];
    const std::string_view event = visible ? "onShowLayout" : "onHideLayout";
    const MakiValue args[] = {MakiValue::object(layout)};
    (void)run_maki_event(engine, container, event, args);
    broadcast_system_event(engine, event, args, Broadcast::Stoppable);
}

void switch_container_layout(SkinEngine& engine, std::uint32_t container, std::string_view layout_id) {
    DispatchScope scope(engine);
    const ContainerRecord* record = container_record(engine, container);
    if (!record || record->layouts.empty())
        return;
    std::optional<std::size_t> position;
    // The first layout with a matching id is taken; an unknown id leaves the container as it is.
    for (std::size_t i = 0; i < record->layouts.size(); ++i) {
        const GuiRecord* layout = gui_record(engine, record->layouts[i]);
        if (layout && maki::ascii_equal_ignore_case(layout->id, layout_id)) {
            position = i;
            break;
        }
    }
    if (!position)
        return;
    const bool current_valid = record->current_layout < record->layouts.size();
    // Choosing the current layout again raises no events and stores nothing.
    if (current_valid && record->layouts[record->current_layout] == record->layouts[*position])
        return;
    // The 0 is a filler: wherever `old` is used below, `current_valid` is tested first.
    const std::uint32_t old = current_valid ? record->layouts[record->current_layout] : 0;
    const std::uint32_t next = record->layouts[*position];
    // The handlers get the old and the next layout while the container still has the old one
    // current. With no valid current layout the first argument is an absent object.
    const MakiValue before[] = {current_valid ? MakiValue::object(old) : MakiValue::absent_object(),
                                MakiValue::object(next)};
    (void)run_maki_event(engine, container, "onBeforeSwitchToLayout", before);
    // The handlers may have changed the container; look it up again.
    ContainerRecord* now = container_record(engine, container);
    if (!now)
        return;
    // Changed between the two container events, so onSwitchToLayout handlers already find the new
    // layout current.
    now->current_layout = *position;
    (void)store_text(engine, "layout_" + maki::ascii_lower(now->id), std::string(layout_id));
    engine.windows_changed = true;
    engine.store_dirty = true;
    const MakiValue switched[] = {MakiValue::object(next)};
    (void)run_maki_event(engine, container, "onSwitchToLayout", switched);
    // Scripts hear of the hidden layout before the shown one, and only if there was one to hide.
    if (current_valid) {
        const MakiValue hidden[] = {MakiValue::object(old)};
        broadcast_system_event(engine, "onHideLayout", hidden, Broadcast::Stoppable);
    }
    broadcast_system_event(engine, "onShowLayout", switched, Broadcast::Stoppable);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> visible_container_layouts(const SkinEngine& engine) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shown;
    for (const std::uint32_t id : engine.containers) {
        const ContainerRecord* record = container_record(engine, id);
        // The position must be checked before it is used as an index, as a container may have no
        // layouts.
        if (!record || !record->visible || record->current_layout >= record->layouts.size())
            continue;
        // A layout is its window: a hidden one shows none.
        const std::uint32_t layout = record->layouts[record->current_layout];
        if (const GuiRecord* look = gui_record(engine, layout); look && look->visible)
            shown.emplace_back(id, layout);
    }
    return shown;
}

void sync_toggle_buttons(SkinEngine& engine) {
    // The ids are gathered first and each record is fetched again before its update, so no record
    // pointer is kept across mark_changed.
    std::vector<std::uint32_t> buttons;
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        const GuiRecord* record = gui_record(engine, id);
        if (record && (record->kind == WidgetKind::Button || record->kind == WidgetKind::ToggleButton))
            buttons.push_back(id);
    }
    for (const std::uint32_t id : buttons) {
        GuiRecord* record = gui_record(engine, id);
        if (!record)
            continue;
        const std::string action = maki::ascii_lower(find_param_value("action", record->params).value_or(""));
        bool value = false;
        if (action == "toggle") {
            const auto found = find_container(engine, find_param_value("param", record->params).value_or(""));
            const ContainerRecord* container = found ? container_record(engine, *found) : nullptr;
            // A toggle whose window cannot be found shows as off.
            value = container && container->visible;
        } else if (action == "eq_toggle") {
            value = engine.last_player.eq_on;
        } else if (action == "toggle_repeat") {
            value = engine.last_player.repeat != 0;
        } else if (action == "toggle_shuffle") {
            value = engine.last_player.shuffle;
        } else {
            // Buttons with other actions keep the state that clicks or scripts gave them.
            continue;
        }
        // Just a real change marks the button for repainting, and this function raises no onToggle
        // itself, so following a window's state is not reported as a click.
        if (value != record->activated) {
            record->activated = value;
            mark_changed(engine, id);
        }
    }
}

}  // namespace tolvex::wal::engine
