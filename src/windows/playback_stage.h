#pragma once
// The playback stage: the surface on which a local video file plays. While the player has a local video
// (its `video_source`) the stage shows a frame at the stage placement, holding the video element with a
// stop button and, away from the video page, a button that opens the video page; otherwise it shows
// nothing. The element is made anew for every new record (the same file opened again counts as new),
// filled into the store's video element reference (the session's seeks go through it), follows the
// stored volume on a loudness curve and the player's paused flag, and hands its media events to the
// playback host's handlers. Its frames arrive as images and are drawn letterboxed on black.
// Engine thread only.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "player/host/stage_placement.h"
#include "player/store/player_types.h"

#include <functional>

namespace tolvex::player {

inline constexpr const char* STAGE_FRAME_ID = "playback-stage";
inline constexpr const char* VIDEO_SURFACE_ID = "video-surface";
inline constexpr const char* STAGE_STOP_ID = "stage-stop-button";
inline constexpr const char* VIDEO_OPEN_ID = "video-open-button";

// The value the video element's time reports come at: every 250 ms while it plays.
inline constexpr int VIDEO_TIME_UPDATE_MS = 250;

struct StageView {
    framework::reactive::Memo<StageFrame> placement;
    framework::reactive::Memo<bool> on_video_page;
    std::function<void()> open_video_page;
};

// `playback_stage`: rebuilt whenever the player's video record changes.
[[nodiscard]] framework::ui::Element playback_stage(const StageView& view);

// The element for one record, wrapped by stage_controls.
[[nodiscard]] framework::ui::Element video_element_view(const VideoSource& source, const StageView& view);

// The frame at the placement, entering with a fade and a slight grow, with its buttons over `content`.
[[nodiscard]] framework::ui::Element stage_controls(framework::ui::Element content, const StageView& view);

// Goes to the video page.
[[nodiscard]] framework::ui::Element video_open_button(const StageView& view);

}  // namespace tolvex::player
