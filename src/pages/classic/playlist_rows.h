#pragma once
// The playlist editor's list: a fixed number of row slot_count onto the queue from the top row, each showing
// "n. artist — title" (or "n. title") and the duration in the skin's playlist colours ("current" for the
// item the player is on, the selection background for selected rows; the skin's font name is used as a
// family name for the label only), hidden past the end of the queue; the wheel moves the top row; a
// press selects (plain: one; Ctrl or Meta: toggles; Shift: the range from the anchor) and a double
// press plays. Also the selection's time against the whole queue ("4:15/1:02:03+"), the scroll bar and
// the frame tiles. Only the slot_count exist, however long the queue.
// Pure helpers any thread; the views on the engine thread.

#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"
#include "pages/classic/classic_window_inputs.h"
#include "pages/classic/playlist_state.h"
#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages::classic {

// Longer skin font names are not used (the default font shows): a family name is never that long.
inline constexpr std::size_t MAX_SKIN_FONT_NAME_BYTES = 128;

// m:ss below one hour, h:mm:ss from one hour on (whole seconds, integer division).
[[nodiscard]] std::string duration_text(std::uint64_t ms);
[[nodiscard]] std::string row_label_text(const std::optional<Track>& track, std::uint64_t number);
[[nodiscard]] std::uint64_t wheel_first_row(std::uint64_t first_row, std::uint64_t max_first, float delta,
                                            framework::ui::WheelEvent::Mode mode, float scale);

struct SelectionStep {
    player::QueueSelection selection;
    std::optional<std::uint64_t> anchor;
};
// A single press on queue index i.
[[nodiscard]] SelectionStep press_selection(const player::QueueSelection& selection,
                                            std::optional<std::uint64_t> anchor, std::uint64_t i,
                                            framework::ui::Modifiers modifiers);
[[nodiscard]] std::string selection_time_text(const player::QueueSelection& selection, const std::vector<Track>& queue);
// The skin's font name when it may be used as a family name.
[[nodiscard]] std::optional<std::string> usable_font_name(const std::optional<std::string>& name);

[[nodiscard]] framework::ui::Element playlist_rows_view(const ClassicWindowInputs& inputs, float height,
                                                        std::uint32_t slot_count, const PlaylistState& state);
// scroll_to_fraction: the top row at round(c × max), held within 0..max.
void scroll_to_fraction(const PlaylistState& state, float fraction);
[[nodiscard]] framework::ui::Element playlist_scroll_bar(const ClassicWindowInputs& inputs, float height,
                                                         const PlaylistState& state);
[[nodiscard]] framework::ui::Element playlist_frame_tiles(const ClassicWindowInputs& inputs, float height);

}  // namespace tolvex::pages::classic
