/*
 * Builds the snapshot of one skin object in two stages. First the flags, alphas, rectangle and
 * children are read from the record and its parameters, with script listeners consulted to tell
 * whether the object wants the pointer for itself. Then the widget kind picks one visual function,
 * which fills in the visual and its key and may add to the render caches. The first stage needs no
 * skin model, so the pointer flags are complete even when there is nothing to draw.
 */
#include "wal/views/object_view.h"

#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/views/visual_rules.h"

#include <algorithm>
#include <array>

namespace tolvex::wal::views {

namespace {

using engine::GuiRecord;
using engine::WidgetKind;

float alpha_of(std::int32_t value) {
    return float(value) / 255.0f;
}

// Two values are special: 254 gives 255 and 1 gives 0. Missing or unreadable text also gives 255,
// and the rest is clamped, so 300 becomes 255, -5 becomes 0 and 128 stays 128.
std::int32_t inactive_alpha(const engine::ParamList& params) {
    const auto value = engine::find_param_value("inactivealpha", params);
    const auto number = value ? maki::parse_int_text(*value) : std::nullopt;
    if (!number || *number == 254)
        return 255;
    if (*number == 1)
        return 0;
    return std::clamp(*number, 0, 255);
}

// The match is case-sensitive, so only lower-case event names count. The prefixes must stand at
// the start, while "click" and "wheel" count anywhere: "ondblclick" passes through the second
// test.
bool is_pointer_handler(std::string_view name) {
    constexpr std::array<std::string_view, 6> PREFIXES{"onleft", "onright", "onmouse", "onenter", "onleave", "ondrag"};
    return std::ranges::any_of(PREFIXES, [&](std::string_view prefix) { return name.starts_with(prefix); }) ||
           name.find("click") != std::string_view::npos || name.find("wheel") != std::string_view::npos;
}

bool has_pointer_handlers(const engine::SkinEngine& engine, const engine::ObjectSlot& slot) {
    for (const engine::Listener& listener : slot.body->listeners) {
        // The script index is checked before it is used; a listener that points past the script
        // list is passed over.
        if (listener.script >= engine.scripts.size())
            continue;
        const engine::MakiScript& script = engine.scripts[listener.script];
        // Handlers of a disabled script do not count, so disabling a script can turn an object
        // back into one that drags the window.
        if (!script.enabled || script.handlers.empty())
            continue;
        const auto handlers = script.handlers.find(listener.variable);
        if (handlers == script.handlers.end())
            continue;
        for (const engine::HandlerEntry& handler : handlers->second) {
            if (is_pointer_handler(handler.event.view()))
                return true;
        }
    }
    return false;
}

bool is_time_display(const engine::ParamList& params) {
    const auto display = engine::find_param_value("display", params);
    // The length is compared first, so "Time" matches but "timeelapsed" does not.
    return display && display->size() == 4 && maki::ascii_lower(*display) == "time";
}

}  // namespace

ObjectView object_view(RenderCaches& caches, const engine::SkinEngine& engine, std::uint32_t id) {
    ObjectView view;
    const engine::ObjectSlot* slot = engine::live_slot(engine, id);
    // Kind, body and gui are all tested before the record is read. The view returned here is the
    // default one: invisible, ghost and with an empty key.
    if (!slot || slot->kind != engine::ObjectKind::Gui || !slot->body || !slot->body->gui)
        return view;
    const GuiRecord& record = *slot->body->gui;
    const engine::ParamList& params = record.params;
    const auto kind = record.kind;

    view.alpha = alpha_of(engine::gui_alpha(params));
    view.active_alpha = alpha_of(engine::gui_active_alpha(params));
    view.inactive_alpha = alpha_of(inactive_alpha(params));
    view.children = record.children;
    view.ghost = maki::parse_bool_text(engine::attr_text(params, "ghost"), false);
    const bool handlers = has_pointer_handlers(engine, *slot);
    const bool movable_by_default =
        kind == WidgetKind::Layout || kind == WidgetKind::Layer || kind == WidgetKind::AnimatedLayer;
    const auto move = engine::find_param_value("move", params);
    view.movable = move ? maki::parse_bool_text(*move, movable_by_default) : movable_by_default;
    const auto double_click = engine::find_param_value("dblclickaction", params);
    const bool has_double_click = double_click && !double_click->empty();
    // Script handlers do not make a layout or group interactive, only a double-click action does.
    // A layout with a mouse handler therefore still drags the window.
    if (kind == WidgetKind::Layout || kind == WidgetKind::Group) {
        view.interactive = has_double_click;
    } else {
        view.interactive = handlers || has_double_click || kind == WidgetKind::Button ||
                           kind == WidgetKind::ToggleButton || kind == WidgetKind::NStatesButton ||
                           kind == WidgetKind::Slider || kind == WidgetKind::Vis ||
                           (kind == WidgetKind::Text && is_time_display(params));
    }
    // Must follow both flags above. A plain layer is movable by default and drags the window; give
    // it a click handler and it keeps the pointer instead.
    view.drags_window = view.movable && !view.interactive;
    view.rect = record.rect;
    view.visible = record.visible;
    view.is_container = kind == WidgetKind::Layout || kind == WidgetKind::Group;

    // Without a skin model the visual stays None and the key empty, but all the flags above are
    // already set.
    const model::SkinModel* skin = engine::builder::skin_model_of(engine);
    if (!skin)
        return view;
    const VisualInput input{caches, engine, *skin, record, id};
    switch (kind) {
        case WidgetKind::Layout:
        case WidgetKind::Group:
        case WidgetKind::Layer:
        case WidgetKind::Button:
        case WidgetKind::ToggleButton:
        case WidgetKind::NStatesButton:
        case WidgetKind::Status:
        case WidgetKind::AnimatedLayer:
        case WidgetKind::Grid:
        case WidgetKind::ProgressGrid:
        case WidgetKind::Rect:
        case WidgetKind::Gradient:
            image_visual(input, view);
            break;
        case WidgetKind::Text:
            text_visual(input, view);
            break;
        case WidgetKind::Slider:
            slider_visual(input, view);
            break;
        case WidgetKind::Vis:
            vis_visual(input, view);
            break;
        case WidgetKind::WindowHolder:
            holder_visual(input, view);
            break;
        // Other kinds keep the None visual and the empty key.
        default:
            break;
    }
    return view;
}

}  // namespace tolvex::wal::views
