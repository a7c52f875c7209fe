#pragma once
// What the visualiser page says about what it shows: the status chip's text key and dot colour for the
// feed kind, and the header's subtitle for the current track.
// Plain functions (the colour is a theme token name); any thread.

#include "pages/visuals/analysis_frame.h"
#include "persist/track.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::pages::video {

using visuals::FeedKind;

[[nodiscard]] std::string_view video_status_key(FeedKind feed);
// "success" for the live feed, else "muted-foreground".
[[nodiscard]] std::string_view video_status_dot_token(FeedKind feed);
// "artist — title", the title alone for an empty artist, `none` without a track.
[[nodiscard]] std::string video_subtitle_for(const std::optional<Track>& track, std::string_view none);

}  // namespace tolvex::pages::video
