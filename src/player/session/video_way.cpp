// The local video way: a local file with a video extension, shown by the playback stage's video element.
// The session only publishes the record the stage builds its element from and forwards pause, play and
// seek; position, duration, the end and errors come from the element's own events (the playback host).
// A file of that kind that holds sound alone (an audio-only WebM or MP4) has nothing to show: it plays
// on the native engine like any audio file, so its position, length and seeks are the engine's.

#include "framework/media/video_element.h"
#include "framework/media/video_path.h"
#include "player/session/playback_session.h"
#include "player/session/session_support.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"

#include <utility>

namespace tolvex::player {

namespace {

// Empties the stage when the session is dropped (the next item, or stop).
class VideoTeardown {
public:
    VideoTeardown() = default;
    ~VideoTeardown() {
        if (player_exists() && use_player().video_source.is_alive())
            set_local_video(std::nullopt);
    }
    VideoTeardown(const VideoTeardown&) = delete;
    VideoTeardown& operator=(const VideoTeardown&) = delete;
};

void apply(const Player& p, const PlayerCommand& command) {
    switch (command.kind) {
        case PlayerCommandKind::Pause:
            p.video_paused.set(true);
            record_play(PlaybackStatus::Paused);
            break;
        case PlayerCommandKind::Play:
            p.video_paused.set(false);
            record_play(PlaybackStatus::Playing);
            break;
        case PlayerCommandKind::Seek:
            if (framework::media::VideoElement* element = p.video_element.get())
                element->seek(static_cast<double>(command.position_ms) / 1000.0);
            break;
        case PlayerCommandKind::Volume:
            // The element's volume follows the settings by itself.
            break;
    }
}

}  // namespace

framework::tasks::Task<void> play_local_video(std::string path) {
    // A file the check refuses goes to the element all the same, which reports why.
    if (const auto checked = framework::media::check_video_path(path); checked && !checked->has_picture) {
        auto native = play_native(std::move(path));
        co_await std::move(native);
        co_return;
    }
    const Player& p = use_player();
    // The status stays loading until the element reports that it plays.
    set_local_video(VideoSource{std::move(path), p.generation.get_untracked()});
    const VideoTeardown teardown;
    for (;;) {
        auto waiting = next_session_event(VIDEO_POLL);
        const auto command = co_await std::move(waiting);
        if (command)
            apply(p, *command);
    }
}

}  // namespace tolvex::player
