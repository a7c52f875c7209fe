// Fuzz entry of the classic skin reader: any bytes as a ".wsz" file through read_wsz, the program's own
// entry (archive caps, sheets, regions, colour and text files). Nothing may crash; a read skin keeps the
// record's promises (28 frames or none, at least 24 visualiser colours, sprites of their own size).

#include "skins/wsz/read_wsz.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvex::skins;
    const auto skin = read_wsz(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!skin) {
        if (skin.error().text().empty())
            __builtin_trap();
        return 0;
    }
    for (const auto* frames : {&skin->volume_frames, &skin->balance_frames, &skin->eq_slider_frames}) {
        if (!frames->empty() && frames->size() != SLIDER_FRAME_COUNT)
            __builtin_trap();
    }
    if (skin->vis_colors.size() < 24)
        __builtin_trap();
    for (const auto& [name, sprite] : skin->sprites) {
        if (!sprite.pixels || sprite.pixels->size() != std::size_t(sprite.width) * sprite.height * 4)
            __builtin_trap();
    }
    return 0;
}
