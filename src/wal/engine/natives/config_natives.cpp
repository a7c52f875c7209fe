#include "wal/engine/natives/config_natives.h"

namespace tolvex::wal::engine::natives {

maki::MakiValue maki_config_natives(SkinEngine&, std::uint16_t, std::uint32_t, std::string_view,
                                    std::span<const maki::MakiValue>) {
    return maki::MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
