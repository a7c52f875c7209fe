/*
 * Looks at the class of a native row to choose who answers the call. System methods are passed on
 * by number and the other classes' methods by name, while a few small classes are answered on the
 * spot with fixed values. Classes without a case of their own fall to the GUI object natives. The
 * two-argument new_skin_engine binds this router to the engine, which is how script calls arrive
 * here.
 */
#include "wal/engine/natives/script_natives.h"

#include "wal/engine/natives/config_natives.h"
#include "wal/engine/natives/container_natives.h"
#include "wal/engine/natives/list_natives.h"
#include "wal/engine/natives/object_natives.h"
#include "wal/engine/natives/pledit_natives.h"
#include "wal/engine/natives/popup_natives.h"
#include "wal/engine/natives/system_natives.h"
#include "wal/engine/natives/timer_natives.h"
#include "wal/maki/class_registry.h"

#include <string_view>

namespace tolvex::wal::engine {

using maki::ClassId;
using maki::MakiValue;

namespace {

// The Object, Map, PlDir and Application rows are answered here.
MakiValue object_answer(const SkinEngine& engine, std::string_view name, std::uint32_t target) {
    // The name comes from the object's own slot, not from the class that declares the method, so
    // the script learns what the object really is. The index is not tested here: the target must
    // already be live.
    if (name == "getclassname")
        return MakiValue::from_text(maki::class_name(engine.objects[target].class_id));
    if (name == "getid") {
        // An object with neither a GUI record nor a container record has an empty id.
        if (const GuiRecord* gui = gui_record(engine, target))
            return MakiValue::from_text(gui->id);
        if (const ContainerRecord* container = container_record(engine, target))
            return MakiValue::from_text(container->id);
        return MakiValue::from_text("");
    }
    return {};
}

}  // namespace

MakiValue natives::call_class_native(SkinEngine& engine, std::uint16_t script, const maki::NativeEntry& row,
                                     std::uint32_t native, std::uint32_t target, std::span<const MakiValue> args) {
    const std::string_view name = row.name;
    switch (static_cast<ClassId>(row.class_id)) {
        case ClassId::System:
            return natives::maki_system_natives(engine, script, static_cast<maki::NativeId>(native), args);
        case ClassId::Container:
            return natives::maki_container_natives(engine, target, name, args);
        case ClassId::Timer:
            return natives::maki_timer_natives(engine, target, name, args);
        case ClassId::List:
        case ClassId::BitList:
            return natives::maki_list_natives(engine, target, name, args);
        case ClassId::PopupMenu:
            return natives::maki_popup_natives(engine, target, name, args);
        case ClassId::Config:
        case ClassId::ConfigItem:
        case ClassId::ConfigAttribute:
        case ClassId::WinampConfig:
        case ClassId::WinampConfigGroup:
            return natives::maki_config_natives(engine, script, target, name, args);
        case ClassId::PlEdit:
            return natives::maki_pledit_natives(engine, name);
        case ClassId::Map:
            if (name == "getvalue" || name == "inregion")
                return MakiValue::from_int(0);
            return {};
        case ClassId::PlDir:
            if (name == "getnumitems")
                return MakiValue::from_int(0);
            if (name == "getitemname")
                return MakiValue::from_text("");
            return {};
        case ClassId::Object:
            return object_answer(engine, name, target);
        case ClassId::Application:
            if (name == "getversionstring")
                return MakiValue::from_text("5.66");
            if (name == "getversionnumber")
                return MakiValue::from_int(5066);
            // Other names give empty text here, where Map and PlDir give null.
            return MakiValue::from_text("");
        default:
            // One function serves many classes here, so it is also told the name of the class that
            // declares the method.
            return natives::maki_object_natives(engine, target, maki::class_name(row.class_id), name, args);
    }
}

SkinEngine new_skin_engine(std::shared_ptr<const SkinAccess> skin, const framework::tasks::Clock& clock) {
    // The third argument selects the overload that takes the native function; with only two
    // arguments this function would call itself.
    return new_skin_engine(std::move(skin), clock, &natives::call_class_native);
}

}  // namespace tolvex::wal::engine
