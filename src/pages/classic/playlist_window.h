#pragma once
// The classic playlist editor's window: the full form (275 wide, 29 × rows + 116 high, the skin's
// title pieces, drag strip, shade and close buttons, the bottom bar's menu buttons, mini transport,
// selection and mini times, and the resize grip that changes the rows by whole 29-pixel steps at the
// end of a pan), with the layers that hold the rows, scroll bar, frame tiles and menus; and the shade
// bar (the current entry and its length, expand and close). The window-local state starts afresh each
// time the full form is built.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "pages/classic/classic_window_inputs.h"
#include "persist/track.h"
#include "skins/classic/classic_skin.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::pages::classic {

// The editor's host: 275 × scale wide, the full form or the shade bar as `playlist_shaded` says.
[[nodiscard]] framework::ui::Element playlist_window_host(const ClassicWindowInputs& inputs);
[[nodiscard]] framework::ui::Element playlist_window(const ClassicWindowInputs& inputs);
[[nodiscard]] framework::ui::Element playlist_window_shell(const ClassicWindowInputs& inputs);

// Skin pixels of the editor's height for a number of rows, and the rows shown.
[[nodiscard]] float playlist_window_height(std::uint32_t rows);
[[nodiscard]] std::uint32_t visible_row_count(std::uint32_t rows);

// The shade bar's texts: "n. artist — title" (or "n. title") and the length.
[[nodiscard]] std::string current_track_title_text(const std::optional<Track>& track,
                                                   std::optional<std::uint64_t> index);
[[nodiscard]] std::string current_track_duration_text(const std::optional<Track>& track);

}  // namespace tolvex::pages::classic
