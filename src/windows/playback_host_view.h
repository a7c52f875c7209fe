#pragma once
// The playback host's layer in the main window: it covers the whole window (without taking the pointer
// from what lies beneath) and holds the playback stage at the place the stage placement gives: the whole
// content area while the video page is shown, else a 320 x 180 box above the player bar's right end.
// What the layer needs of the shell comes in as StageEnvironment, so the player knows nothing of routes
// or the sidebar; the window size is the window's around the owner it is built under.
// The session driver is separate (create_session_driver): the main window makes it once, beside this view.
// Engine thread only; stops with "player::init runs in the root" before the player store exists.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "player/host/stage_placement.h"

#include <functional>

namespace tolvex::player {

inline constexpr const char* PLAYBACK_HOST_ID = "playback-host";

// What the stage reads of the shell. Every reader is tracked, so the stage moves when its value changes.
struct StageEnvironment {
    // The shell's current route is the video page.
    std::function<bool()> on_video_page;
    // The shell's sidebar rule says collapsed (narrow windows included).
    std::function<bool()> sidebar_collapsed;
    // The window's reported top inset, 0 when it reports none.
    std::function<float()> top_inset;
    // Goes to the video page (the stage's video-open button).
    std::function<void()> open_video_page;
};

// The stage's frame (left, top, width, height) over the window's size and the environment; a memo made
// under the current owner.
[[nodiscard]] framework::reactive::Memo<StageFrame> create_stage_placement(const StageEnvironment& environment);

// `playback_host_view`: the layer, with the playback stage in it.
[[nodiscard]] framework::ui::Element playback_host_view(StageEnvironment environment);

}  // namespace tolvex::player
