#pragma once
// The playlist editor's window-local state, made afresh each time the full editor is built and shared by
// its rows, scroll bar, bottom bar and menus: the top row's queue index, the selection (queue positions
// as they were when pressed; a later queue change does not shift them), the range anchor (read and
// written in place, notifying no one), the open bar menu, and the memos of the queue length, the row
// option and the number of row slots. None of it is stored.
// Engine thread only.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "player/store/queue_edit.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tolvex::pages::classic {

inline constexpr std::uint8_t NO_MENU = 255;
enum class PlaylistMenu : std::uint8_t { Add = 0, Remove = 1, Select = 2, Misc = 3, List = 4 };

struct PlaylistState {
    framework::reactive::Signal<std::uint64_t> first_row;
    framework::reactive::Signal<player::QueueSelection> selection;
    std::shared_ptr<std::optional<std::uint64_t>> anchor;
    framework::reactive::Signal<std::uint8_t> open_menu;
    framework::reactive::Memo<std::size_t> queue_count;
    framework::reactive::Memo<std::uint32_t> rows;
    framework::reactive::Memo<std::uint32_t> visible_rows;
};

// Makes the state with the clamp that keeps the top row within the queue whenever the queue or the
// slots change.
[[nodiscard]] PlaylistState make_playlist_state();

// The largest top row: the queue length less the slots, or 0.
[[nodiscard]] std::uint64_t max_first_row(std::uint64_t queue_count, std::uint64_t visible_rows);

}  // namespace tolvex::pages::classic
