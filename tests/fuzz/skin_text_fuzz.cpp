// Fuzz entry of a skin's text files: the first byte chooses the reader (region.txt, viscolor.txt or
// pledit.txt), the rest is the file, decoded as the reader decodes it. Regions keep their caps and mask
// a small bitmap without touching its colours; colour lists hold at least 24 entries.

#include "framework/core/utf8_repair.h"
#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_colors.h"
#include "skins/wsz/skin_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvex::skins;
    if (size == 0)
        return 0;
    const std::string text =
        framework::core::repaired_utf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch (data[0] % 3) {
        case 0: {
            const RegionMap regions = parse_region_txt(text);
            for (const auto& [section, polygons] : regions) {
                std::size_t points = 0;
                for (const RegionPolygon& polygon : polygons)
                    points += polygon.size();
                if (points > MAX_REGION_POINTS || polygons.size() > MAX_REGION_POLYGONS)
                    __builtin_trap();
                SkinBitmap bitmap{5, 4, std::vector<std::uint8_t>(5 * 4 * 4, 0x7F)};
                apply_region_mask(polygons, bitmap);
                for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
                    if (i % 4 != 3 && bitmap.pixels[i] != 0x7F)
                        __builtin_trap();
                }
            }
            break;
        }
        case 1:
            if (read_vis_colors(text).size() < VIS_COLOR_COUNT)
                __builtin_trap();
            break;
        default:
            (void)read_playlist_colors(text);
            (void)read_playlist_font(text);
            break;
    }
    return 0;
}
