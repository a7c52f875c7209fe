#pragma once
// VideoEvent: what the local video element reports about its file: loaded with its duration, time
// updates of the position (every time-update interval while it plays, and after a seek), the end of
// the media and an error with its message. Times are in seconds as 32-bit floats.
// Plain values; made and handled on the engine thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace framework::media {

enum class VideoEventKind : std::uint8_t {
    Loaded,      // `duration` known, the first frame is on its way
    TimeUpdate,  // `position` and `duration`
    Ended,       // the media played to its end
    Error,       // `message`: why the file cannot be played (the element plays nothing more)
};

struct VideoEvent {
    VideoEventKind kind = VideoEventKind::Loaded;
    float position = 0.0f;
    float duration = 0.0f;
    std::string message;

    static VideoEvent loaded(float duration) { return {VideoEventKind::Loaded, 0.0f, duration, {}}; }
    static VideoEvent time_update(float position, float duration) {
        return {VideoEventKind::TimeUpdate, position, duration, {}};
    }
    static VideoEvent ended() { return {VideoEventKind::Ended, 0.0f, 0.0f, {}}; }
    static VideoEvent error(std::string message) { return {VideoEventKind::Error, 0.0f, 0.0f, std::move(message)}; }

    bool operator==(const VideoEvent&) const = default;
};

std::string_view video_event_kind_name(VideoEventKind kind);

}  // namespace framework::media
