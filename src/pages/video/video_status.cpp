/*
 * Maps the feed kind and the current track to the keys, token and text shown by the page's chip
 * and header, keeping no state.
 */
#include "pages/video/video_status.h"

namespace tolvex::pages::video {

std::string_view video_status_key(FeedKind feed) {
    switch (feed) {
        case FeedKind::Live:
            return "video.live";
        case FeedKind::StandIn:
            return "video.stand_in";
        // Silent leaves the switch and shares "video.paused" with any value that has no name in
        // the enum.
        case FeedKind::Silent:
            break;
    }
    return "video.paused";
}

std::string_view video_status_dot_token(FeedKind feed) {
    return feed == FeedKind::Live ? "success" : "muted-foreground";
}

std::string video_subtitle_for(const std::optional<Track>& track, std::string_view none) {
    if (!track)
        return std::string(none);
    if (track->artist.empty())
        return track->title;
    return track->artist + " \u2014 " + track->title;
}

}  // namespace tolvex::pages::video
