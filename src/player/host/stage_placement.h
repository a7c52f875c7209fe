#pragma once
// Where the playback stage sits in the main window: the whole content area while the video page is
// shown (beside the sidebar, below the page header), else a 320 x 180 box 20 px from the right edge and
// 108 px above the bottom (above the player bar). All arithmetic is in single precision, as the style
// values are; the small box is not clamped, so a window narrower than 340 px puts it partly off the left.
// Pure; any thread. The view that reads the window size, route and sidebar reactively is the stage's.

namespace tolvex::player {

struct StageInputs {
    float window_width = 0;
    float window_height = 0;
    bool on_video_page = false;
    bool sidebar_collapsed = false;
    float top_inset = 0;  // the window's reported top inset; 0 when it reports none
};

struct StageFrame {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const StageFrame&) const = default;
};

[[nodiscard]] StageFrame stage_frame(const StageInputs& inputs);

}  // namespace tolvex::player
