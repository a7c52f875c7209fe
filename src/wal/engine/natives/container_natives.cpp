/*
 * Each call looks up the target's ContainerRecord afresh, and layouts are handed to scripts as
 * object ids taken from its list. Showing, hiding and toggling all pass through show, which keeps
 * toggle buttons in step with the window. Methods that return a layout answer with an absent
 * object when there is none to give.
 */
#include "wal/engine/natives/container_natives.h"

#include "wal/engine/natives/native_args.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/maki/value/unicode_text.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

MakiValue show(SkinEngine& engine, std::uint32_t target, bool visible) {
    // Visibility changes before the buttons are synced, so the sync works from the new state.
    set_container_visible(engine, target, visible);
    sync_toggle_buttons(engine);
    return {};
}

MakiValue layout_at(const SkinEngine& engine, std::uint32_t target, std::int64_t position) {
    const ContainerRecord* record = container_record(engine, target);
    // The position stays signed and 64 bits wide, so a negative one is refused before the cast to
    // an index. With two layouts, 0 and 1 give objects, while -1 and 2 give the absent object.
    if (!record || position < 0 || position >= static_cast<std::int64_t>(record->layouts.size()))
        return MakiValue::absent_object();
    return MakiValue::object(record->layouts[static_cast<std::size_t>(position)]);
}

}  // namespace

MakiValue maki_container_natives(SkinEngine& engine, std::uint32_t target, std::string_view name, Args args) {
    if (name == "show")
        return show(engine, target, true);
    if (name == "hide" || name == "close")
        return show(engine, target, false);
    if (name == "toggle") {
        const ContainerRecord* record = container_record(engine, target);
        // Without a record this asks for visible, the same as for a hidden container.
        return show(engine, target, !(record && record->visible));
    }
    if (name == "getid")
        return MakiValue::from_text(object_id_text(engine, target));
    if (name == "getname") {
        const ContainerRecord* record = container_record(engine, target);
        return MakiValue::from_text(record ? record->name : std::string());
    }
    if (name == "setname") {
        if (ContainerRecord* record = container_record(engine, target))
            record->name = arg_text(args, 0);
        // Set even when no record was found or the name is unchanged.
        engine.windows_changed = true;
        return {};
    }
    if (name == "getlayout") {
        // Realizing comes before the lookup, so the record and its layout list are read as that
        // call leaves them.
        engine.skin->realize_container(engine, target);
        const ContainerRecord* record = container_record(engine, target);
        if (!record)
            return MakiValue::absent_object();
        const std::string wanted = arg_text(args, 0);
        for (const std::uint32_t layout : record->layouts) {
            const GuiRecord* gui = gui_record(engine, layout);
            // Layouts without a gui record are passed over, and the first id that matches wins.
            if (gui && maki::ascii_equal_ignore_case(gui->id, wanted))
                return MakiValue::object(layout);
        }
        return MakiValue::absent_object();
    }
    if (name == "enumlayout")
        return layout_at(engine, target, arg_int(args, 0));
    if (name == "getcurlayout") {
        const ContainerRecord* record = container_record(engine, target);
        // The clamp turns an index past the end into the list's size, which layout_at refuses:
        // with two layouts, a current_layout of 5 becomes 2 and gives the absent object.
        return record ? layout_at(engine, target,
                                  static_cast<std::int64_t>(
                                      std::min<std::size_t>(record->current_layout, record->layouts.size())))
                      : MakiValue::absent_object();
    }
    if (name == "getnumlayouts") {
        const ContainerRecord* record = container_record(engine, target);
        return MakiValue::from_int(record ? static_cast<std::int32_t>(record->layouts.size()) : 0);
    }
    if (name == "switchtolayout") {
        switch_container_layout(engine, target, arg_text(args, 0));
        return {};
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
