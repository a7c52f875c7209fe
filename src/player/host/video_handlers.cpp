#include "player/host/video_handlers.h"

#include "framework/reactive/batch.h"
#include "player/session/session_support.h"
#include "player/store/found_duration.h"
#include "player/store/pending_state.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"

#include <cmath>
#include <limits>

namespace tolvex::player {

namespace reactive = framework::reactive;

namespace {

constexpr float VOLUME_CURVE = 1.6f;

void set_times_ms(std::uint64_t position_ms, std::uint64_t duration_ms) {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            p.position_ms.set(position_ms);
            p.duration_ms.set(duration_ms);
        });
    });
    // The element measured it: seeks are clamped to it from now on.
    set_duration_settled(true);
}

}  // namespace

std::uint64_t seconds_to_ms(float seconds) {
    const float ms = seconds * 1000.0f;
    if (!(ms > 0.0f))
        return 0;
    if (ms >= 18446744073709551616.0f)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

float video_volume() {
    return std::pow(read_volume(), VOLUME_CURVE);
}

void on_video_duration(float duration_s) {
    const std::uint64_t duration_ms = seconds_to_ms(duration_s);
    set_times_ms(0, duration_ms);
    record_play(PlaybackStatus::Playing);
    // The container's length, as the element read it, beats the tags'.
    keep_found_duration(duration_ms);
}

void on_video_time(float position_s, float duration_s) {
    set_times_ms(seconds_to_ms(position_s), seconds_to_ms(duration_s));
    if (!use_player().video_paused.get_untracked())
        record_play(PlaybackStatus::Playing);
}

void on_video_ended(const reactive::FlagCell& ended_guard) {
    // An element may report its end more than once; the queue moves on once.
    if (ended_guard.take())
        return;
    // Where the play ended is the length, for a file that stated none.
    keep_found_duration(use_player().duration_ms.get_untracked().value_or(0));
    next_track(NextCause::ItemEnded);
}

void on_video_error(const std::string& reason) {
    fail_playback(failed_text(reason));
}

void handle_video_event(const framework::media::VideoEvent& event, const reactive::FlagCell& ended_guard) {
    switch (event.kind) {
        case framework::media::VideoEventKind::Loaded:
            on_video_duration(event.duration);
            break;
        case framework::media::VideoEventKind::TimeUpdate:
            on_video_time(event.position, event.duration);
            break;
        case framework::media::VideoEventKind::Ended:
            on_video_ended(ended_guard);
            break;
        case framework::media::VideoEventKind::Error:
            on_video_error(event.message);
            break;
    }
}

}  // namespace tolvex::player
