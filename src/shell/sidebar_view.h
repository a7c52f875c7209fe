#pragma once
// The sidebar: a box down the window's left side, 236 px wide or 64 px collapsed, in the sidebar colour
// (translucent over a background image) with a 1 px border on its right. Its top 52 px are an empty strip
// that drags the window and lies under the top bar; below it a vertical scroll view holds, in order, the
// entries Home to DJ, the PLAYLISTS heading with the new-playlist button, the user's playlists, the APP
// heading, and the entries Sources, Skins and Settings. Collapsing keeps every entry and playlist row
// (icons only) and drops both headings and the new-playlist button; nothing is rebuilt by it.
// Engine thread only; built by the shell while the window is 640 px wide or more.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"

namespace tolvex::shell {

inline constexpr const char* SIDEBAR_TEST_ID = "sidebar";
inline constexpr float SIDEBAR_HEADER_PX = 52.0f;

[[nodiscard]] framework::ui::Element sidebar_view(framework::reactive::Memo<bool> collapsed);

}  // namespace tolvex::shell
