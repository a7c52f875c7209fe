#pragma once
// The visualiser page: a header with the title, the playing song and the effect picker, over a black
// stage that shows the chosen effect drawn from the page's own analysis ticker, a chip that says whether
// the picture hears the real audio, and an idle view while nothing plays. While the player shows a video
// the stage holds none of them. Leaving the page ends its ticker and everything it made.
// Engine thread only; the page belongs to the owner current at video_page() (the router's route owner).

#include "framework/ui/element/element.h"

namespace tolvex::pages::video {

inline constexpr const char* VIDEO_STAGE_TEST_ID = "video-stage";
inline constexpr const char* VIDEO_SURFACE_TEST_ID = "video-surface";
inline constexpr const char* VIDEO_PICKER_TEST_ID = "video-picker";
inline constexpr const char* VIDEO_PICKER_LABEL_TEST_ID = "video-picker-label";
inline constexpr const char* VIDEO_CHIP_TEST_ID = "video-chip";
inline constexpr const char* VIDEO_CHIP_DOT_TEST_ID = "video-chip-dot";
inline constexpr const char* VIDEO_CHIP_TEXT_TEST_ID = "video-chip-text";
inline constexpr const char* VIDEO_ALLOW_TEST_ID = "video-allow";
inline constexpr const char* VIDEO_IDLE_TEST_ID = "video-idle";
inline constexpr const char* VIDEO_HEADER_TEST_ID = "video-header";

// The link "Allow…" opens: the system's privacy pane for audio capture.
inline constexpr const char* AUDIO_CAPTURE_SETTINGS_LINK =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture";

[[nodiscard]] framework::ui::Element video_page();

}  // namespace tolvex::pages::video
