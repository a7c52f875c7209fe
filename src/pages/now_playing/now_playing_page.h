#pragma once
// The now-playing page: the full-window view of what plays. Back to front: the background, the cover as
// a faint backdrop, a veil, a header that drags the window (with the close button), then the 320 px
// artwork with the title and subtitle, the seek row, the transport and the volume; on a window wider
// than 900 px the side panel with the queue and the lyrics. Escape and the close button close it through
// the shell's flag, which plays the exit first. While it shows, the keyboard focus stays within it and
// screen readers read only it (a focus scope over the page). Covers load only through the bar's address
// check.
// Engine thread only; the shell builds it while its now-playing flag is set.

#include "framework/ui/element/element.h"
#include "persist/track.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* NOW_PLAYING_PAGE_ID = "now-playing-page";
inline constexpr const char* NOW_PLAYING_CLOSE_ID = "now-playing-close";
inline constexpr const char* NOW_PLAYING_ARTWORK_ID = "now-playing-artwork";
inline constexpr const char* NOW_PLAYING_FLIGHT_ID = "now-playing-flight";
inline constexpr const char* NOW_PLAYING_TITLE_ID = "now-playing-title";
inline constexpr const char* NOW_PLAYING_SUBTITLE_ID = "now-playing-subtitle";
inline constexpr const char* NOW_PLAYING_BACKDROP_ID = "now-playing-backdrop-image";
inline constexpr float NOW_PLAYING_ARTWORK_PX = 320.0f;
// The side panel shows on windows strictly wider than this.
inline constexpr float NOW_PLAYING_WIDE_ABOVE_PX = 900.0f;

[[nodiscard]] bool is_now_playing_wide(float width);

// The artist (an em dash when empty), then " · " and the album when there is one; empty with nothing.
[[nodiscard]] std::string now_playing_subtitle(const std::optional<Track>& track);

[[nodiscard]] framework::ui::Element now_playing_page();

}  // namespace tolvex::pages
