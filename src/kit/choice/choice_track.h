#pragma once
// The track and marker of the program's segmented strips (the choice control, the pages' source tabs):
// a row padded 3 px on a "muted" track with the theme's small radius, which reports its inner width, and
// a "card" marker one option wide that jumps into place the first time (and while motion is reduced)
// and slides 240 ms afterwards. One look for every strip; the options are the caller's.
// Engine thread only; what it makes belongs to the owner current while it is built.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <cstddef>
#include <functional>

namespace tolvex::kit {

inline constexpr float CHOICE_TRACK_PADDING_PX = 3.0f;
inline constexpr int CHOICE_SLIDE_MS = 240;
inline constexpr const char* CHOICE_MARKER_CLASS = "choice-marker";

// The track (a tab list); `inner_width` follows its width less the two paddings.
[[nodiscard]] framework::ui::Element choice_track(framework::reactive::Signal<float> inner_width);

// The marker under option `index()` of `count`, to be the track's first child. `index` is read reactively.
[[nodiscard]] framework::ui::Element choice_marker(std::function<std::size_t()> index, std::size_t count,
                                                   framework::reactive::Signal<float> inner_width);

}  // namespace tolvex::kit
