#pragma once
// The now-playing side panel: a tab strip ("Up next" and "Lyrics") over the play queue's list or the
// lyrics of the playing song. The chosen tab is kept for the run, so reopening the page shows the tab left
// open; the lyrics memos, and so the lookup, exist only while the lyrics tab is shown.
// Engine thread only; the panel's memos and keys belong to the owner it is built under.

#include "framework/reactive/signal.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* NOW_PLAYING_PANEL_ID = "now-playing-panel";
inline constexpr const char* QUEUE_EMPTY_ID = "now-playing-queue-empty";
inline constexpr const char* QUEUE_TAB = "queue";
inline constexpr const char* LYRICS_TAB = "lyrics";
inline constexpr float NOW_PLAYING_PANEL_WIDTH_PX = 440.0f;

// The chosen tab's id, made on first use under the root owner; "queue" at first.
[[nodiscard]] framework::reactive::Signal<std::string> now_playing_tab_signal();

// `entrance` is the page's entrance value, bound to the panel's opacity.
[[nodiscard]] framework::ui::Element now_playing_tabs_panel(framework::ui::animation::AnimatedValue entrance);

}  // namespace tolvex::pages
