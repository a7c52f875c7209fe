#include "wal/engine/natives/timer_natives.h"

namespace tolvex::wal::engine::natives {

maki::MakiValue maki_timer_natives(SkinEngine&, std::uint32_t, std::string_view, std::span<const maki::MakiValue>) {
    return maki::MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
