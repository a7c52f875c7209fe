#pragma once
// read_wsz: a classic skin file's bytes into ClassicSkinData. The archive opens under the skin caps; a
// file without "main.bmp" is a modern skin when it holds "skin.xml" or a ".maki" script, else no skin
// ("main.bmp is too large" when its main.bmp passed the entry cap, "no main.bmp" otherwise);
// every sheet then decodes by its content, a missing or undecodable one leaving its sprites out (main.bmp
// included); sprites are cut by the sprite table, clipped by region.txt where the table says, and stored
// enlarged four times.
// Pure function of the bytes; any thread (the blocking executor).

#include "skins/wsz/classic_skin_data.h"

#include <expected>
#include <string_view>

namespace tolvex::skins {

inline constexpr const char* MAIN_BITMAP_TOO_LARGE = "main.bmp is too large";

[[nodiscard]] std::expected<ClassicSkinData, ClassicSkinError> read_wsz(std::string_view bytes);

}  // namespace tolvex::skins
