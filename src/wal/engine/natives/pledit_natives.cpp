#include "wal/engine/natives/pledit_natives.h"

namespace tolvex::wal::engine::natives {

maki::MakiValue maki_pledit_natives(SkinEngine&, std::string_view) {
    return {};
}

}  // namespace tolvex::wal::engine::natives
