/*
 * Writes a colour as "#" plus two hex digits per channel, high half first, with alpha included
 * even when opaque.
 */
#include "framework/ui/canvas/colour.h"

namespace framework::ui::canvas {

std::string Colour::hex() const {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {r, g, b, a}) {
        text += DIGITS[channel >> 4];
        text += DIGITS[channel & 15];
    }
    return text;
}

}  // namespace framework::ui::canvas
