#include "wal/engine/natives/object_natives.h"

namespace tolvex::wal::engine::natives {

maki::MakiValue maki_object_natives(SkinEngine&, std::uint32_t, std::string_view, std::string_view,
                                    std::span<const maki::MakiValue>) {
    return maki::MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
