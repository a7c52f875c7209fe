#pragma once
// The in-place rename field of a sidebar playlist row. It opens with the playlist's name as its text and
// takes the keyboard focus; Enter or moving the focus away renames the playlist (a blank
// name keeps the old one), Escape closes it unchanged. While it has the focus it keeps the keys it
// edits (a space types a space; no shortcut fires).
// Engine thread only; the field lives in the row's label slot and closes by writing `renaming`.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "persist/track.h"

#include <string>

namespace tolvex::shell {

inline constexpr const char* RENAME_FIELD_TEST_ID = "playlist-rename-field";

[[nodiscard]] framework::ui::Element playlist_rename_field(std::string id,
                                                           framework::reactive::Signal<Playlist> playlist,
                                                           framework::reactive::Signal<bool> renaming);

}  // namespace tolvex::shell
