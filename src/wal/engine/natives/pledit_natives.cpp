#include "wal/engine/natives/pledit_natives.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

MakiValue maki_pledit_natives(SkinEngine& engine, std::string_view name) {
    if (name == "gettitle" || name == "getlength" || name == "getfilename" || name == "getmetadata" ||
        name == "getextendedinfo")
        return MakiValue::from_text("");
    if (name == "getrating" || name == "getnumtracks")
        return MakiValue::from_int(0);
    if (name == "getcurrentindex")
        return MakiValue::from_int(-1);
    if (name == "showtrack" || name == "showcurrentlyplayingtrack")
        queue_engine_action(engine.pending_actions, EngineAction::plain(EngineActionKind::ShowMainWindow));
    return {};
}

}  // namespace tolvex::wal::engine::natives
