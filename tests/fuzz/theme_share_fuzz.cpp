// The share text's reader over whatever a clipboard holds. Promises held: a palette read has five colours
// of "#" and six lower-case digits, a tint between 0 and 1 (never a NaN) and no background image; written
// again as a share text, it reads back as the same palette.

#include "fuzz/support/fuzz_support.h"
#include "themes/theme_share.h"

#include <cmath>

namespace {

namespace themes = tolvex::themes;
using tolvex::fuzz::check;

bool is_colour(const std::string& text) {
    return themes::colour_token(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto palette = themes::read_shared_palette(tolvex::fuzz::text_of(data, size));
    if (!palette)
        return 0;
    check(is_colour(palette->accent) && is_colour(palette->gradient[0]) && is_colour(palette->gradient[1]) &&
              is_colour(palette->gradient[2]) && is_colour(palette->surface),
          "a colour that is not six lower-case digits");
    check(std::isfinite(palette->tint) && palette->tint >= 0.0f && palette->tint <= 1.0f, "a tint out of range");
    check(!palette->backdrop.has_value(), "a background image from a text");
    const auto again = themes::read_shared_palette(themes::theme_share_text(*palette));
    check(again && again->accent == palette->accent && again->surface == palette->surface &&
              again->corners == palette->corners && again->glow == palette->glow,
          "a shared palette that does not read back");
    return 0;
}
