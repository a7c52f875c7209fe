/*
 * Answers each playlist editor call by comparing its method name in turn, using nothing but the
 * engine's last player snapshot and its queue of pending actions.
 */
#include "wal/engine/natives/pledit_natives.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

MakiValue maki_pledit_natives(SkinEngine& engine, std::string_view name) {
    if (name == "gettitle" || name == "getlength" || name == "getfilename" || name == "getmetadata" ||
        name == "getextendedinfo")
        return MakiValue::from_text("");
    if (name == "getrating")
        return MakiValue::from_int(0);
    // The queue's place and length as the player reported them last.
    if (name == "getnumtracks")
        return MakiValue::from_int(engine.last_player.playlist_length);
    if (name == "getcurrentindex")
        return MakiValue::from_int(engine.last_player.playlist_index);
    // Both names queue the same request and then drop to the null return, so the script gets no
    // value back.
    if (name == "showtrack" || name == "showcurrentlyplayingtrack")
        queue_engine_action(engine.pending_actions, EngineAction::plain(EngineActionKind::ShowMainWindow));
    return {};
}

}  // namespace tolvex::wal::engine::natives
