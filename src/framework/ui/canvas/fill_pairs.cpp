/*
 * Supports painting two successive fills of one path as a single fill. second_fill_of_pair
 * recognises the command pattern and gives the tint; blend_onto_opaque works out the combined
 * colour and checks that the base is opaque, which the first function leaves open.
 */
#include "framework/ui/canvas/fill_pairs.h"

#include "framework/ui/canvas/pixel_blend.h"

#include <cstdint>

namespace framework::ui::canvas {

std::optional<Colour> blend_onto_opaque(Colour under, Colour over) {
    if (under.a != 255)
        return std::nullopt;
    const std::uint32_t a = over.a;
    // A lone channel in the low byte is multiplied alone, with the raster engine's rounding.
    const auto channel = [a](std::uint8_t base, std::uint8_t top) {
        // The weights add up to 255: with a = 51, a base of 200 and a top of 100 give 160 + 20 =
        // 180.
        return static_cast<std::uint8_t>(byte_mul(top, a) + byte_mul(base, 255 - a));
    };
    return Colour{channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b), 255};
}

std::optional<Colour> second_fill_of_pair(std::span<const Command> commands, std::size_t at) {
    if (at + 2 >= commands.size())
        return std::nullopt;
    const auto* first = std::get_if<command::Fill>(&commands[at]);
    const auto* style = std::get_if<command::SetFillStyle>(&commands[at + 1]);
    const auto* second = std::get_if<command::Fill>(&commands[at + 2]);
    // Paths are compared by pointer, so equal paths built separately do not pair.
    if (!first || !style || !second || !first->path || first->path != second->path || first->rule != second->rule)
        return std::nullopt;
    const auto* colour = std::get_if<Colour>(&style->paint);
    return colour && colour->a < 255 ? std::optional<Colour>(*colour) : std::nullopt;
}

}  // namespace framework::ui::canvas
