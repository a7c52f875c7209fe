#include "player/host/stage_placement.h"

#include <algorithm>

namespace tolvex::player {

namespace {

constexpr float NARROW_BELOW = 640.0f;
constexpr float SIDEBAR_OPEN_WIDTH = 236.0f;
constexpr float SIDEBAR_COLLAPSED_WIDTH = 64.0f;
// The title strip a collapsed sidebar leaves above the content.
constexpr float COLLAPSED_TOP_STRIP = 52.0f;
constexpr float PAGE_HEADER = 132.0f;

constexpr float BOX_WIDTH = 320.0f;
constexpr float BOX_HEIGHT = 180.0f;
constexpr float BOX_RIGHT_GAP = 20.0f;
constexpr float BOX_BOTTOM_GAP = 108.0f;

}  // namespace

StageFrame stage_frame(const StageInputs& in) {
    if (!in.on_video_page) {
        return {in.window_width - BOX_RIGHT_GAP - BOX_WIDTH, in.window_height - BOX_BOTTOM_GAP - BOX_HEIGHT, BOX_WIDTH,
                BOX_HEIGHT};
    }
    const bool narrow = in.window_width < NARROW_BELOW;
    const float margin = narrow ? 16.0f : 32.0f;
    float left = margin;
    if (!narrow)
        left += in.sidebar_collapsed ? SIDEBAR_COLLAPSED_WIDTH : SIDEBAR_OPEN_WIDTH;
    float inset = 0.0f;
    if (in.top_inset > 0.0f)
        inset = in.top_inset;
    else if (!narrow && in.sidebar_collapsed)
        inset = COLLAPSED_TOP_STRIP;
    const float top = inset + PAGE_HEADER;
    const float width = std::max(in.window_width - left - margin, 160.0f);
    const float bottom_room = narrow ? 130.0f : 88.0f;
    const float height = std::max(in.window_height - inset - margin - bottom_room, 90.0f);
    return {left, top, width, height};
}

}  // namespace tolvex::player
