#include "wal/engine/natives/system_natives.h"

namespace tolvex::wal::engine::natives {

maki::MakiValue maki_system_natives(SkinEngine&, std::uint16_t, std::string_view, std::span<const maki::MakiValue>) {
    return maki::MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
