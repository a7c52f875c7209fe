#pragma once
// Fill pairs: a shared path filled with an opaque colour and then, at once, filled again with a
// translucent colour (a tint over a base, as maps colour their regions). Inside the path the second fill
// only blends onto the first, so the pair is painted as one fill of the blended colour: translucent
// fills cost the raster engine several times an opaque one. Only anti-aliased edge pixels differ, by at
// most a quarter of the tint's alpha times how far the base is from what lies beneath (a few levels
// for a map's land on its sea).
// Pure functions; any thread.

#include "framework/ui/canvas/command.h"

#include <cstddef>
#include <optional>
#include <span>

namespace framework::ui::canvas {

// The colour `over` makes on the opaque `under`, in 8 bits, rounded as the raster engine blends a
// translucent solid colour onto an opaque pixel; none when under is not opaque.
[[nodiscard]] std::optional<Colour> blend_onto_opaque(Colour under, Colour over);

// When commands[at] fills a shared path and the two commands after it set a translucent fill colour and
// fill the same shared path with the same rule, that colour; else none.
[[nodiscard]] std::optional<Colour> second_fill_of_pair(std::span<const Command> commands, std::size_t at);

}  // namespace framework::ui::canvas
