/*
 * Keeps a script's popup menu as a vector of entries in the object's body: the add calls append to
 * it, the check and disable calls set flags on what is there, and the count call gives its size.
 * The target is tested once at the top, so the branches below use the vector directly.
 */
#include "wal/engine/natives/popup_natives.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/natives/native_args.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

MakiValue maki_popup_natives(SkinEngine& engine, std::uint32_t target, std::string_view name, Args args) {
    ObjectSlot* slot = live_slot(engine, target);
    // The names handled below run from 7 letters (popatxy) to 14 (disablecommand), so other
    // lengths leave before any comparison. A new method outside that range needs these limits
    // widened.
    if (!slot || slot->kind != ObjectKind::PopupMenu || name.size() < 7 || name.size() > 14)
        return MakiValue::from_int(0);
    std::vector<PopupEntry>& menu = slot->body->menu;
    // Entries count against the list cap like the values of a List.
    const auto room = [&] { return resize_list_values(engine, menu.size(), menu.size() + 1); };
    if (name == "addcommand") {
        if (room())
            menu.push_back({arg_text(args, 0), MakiValue::absent_object(), arg_int(args, 1), arg_truth(args, 2),
                            arg_truth(args, 3), false});
        return {};
    }
    if (name == "addsubmenu") {
        if (room()) {
            const MakiValue submenu =
                !args.empty() && args[0].is(maki::ValueKind::Object) ? args[0] : MakiValue::absent_object();
            menu.push_back({arg_text(args, 1), submenu, -1, false, false, false});
        }
        return {};
    }
    if (name == "addseparator") {
        if (room())
            menu.push_back({"", MakiValue::absent_object(), -1, false, false, true});
        return {};
    }
    if (name == "checkcommand" || name == "disablecommand") {
        const std::int32_t id = arg_int(args, 0);
        const bool flag = arg_truth(args, 1);
        (void)charge_work(engine, menu.size() * VISIT_WORK);
        // The loop goes on after a match, so entries sharing an id all change.
        for (PopupEntry& entry : menu) {
            if (entry.id == id)
                (name == "checkcommand" ? entry.checked : entry.disabled) = flag;
        }
        return {};
    }
    if (name == "getnumcommands")
        return MakiValue::from_int(static_cast<std::int32_t>(menu.size()));
    if (name == "popatxy" || name == "popatmouse")
        return MakiValue::from_int(-1);
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
