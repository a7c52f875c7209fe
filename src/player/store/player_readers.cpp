/*
 * Gives the rest of the program copies of the player's values, so callers need not touch the
 * store's signals. The plain readers subscribe the effect they run in, which then runs again on a
 * change; those ending in _untracked do not, which suits actions that only decide something once.
 * The volume is the exception in where it lives: it comes from the settings, not from the player
 * store.
 */
#include "player/store/player_readers.h"

#include "player/store/player_store.h"
#include "settings/settings_store.h"

namespace tolvex::player {

namespace {

std::optional<Track> track_at(const std::vector<Track>& queue, std::optional<std::uint64_t> index) {
    // The index can outlive a shorter queue: index 3 with 3 tracks gives none instead of reading
    // past the end.
    if (!index || *index >= queue.size())
        return std::nullopt;
    return queue[*index];
}

}  // namespace

// Depends on both the index and the queue, so a change to either wakes the reader. Only the one
// track is copied out, not the queue.
std::optional<Track> current_track() {
    const Player& p = use_player();
    const auto index = p.current.get();
    return p.queue.with([&](const std::vector<Track>& queue) { return track_at(queue, index); });
}

std::optional<Track> current_track_untracked() {
    const Player& p = use_player();
    const auto index = p.current.get_untracked();
    return p.queue.with_untracked([&](const std::vector<Track>& queue) { return track_at(queue, index); });
}

std::vector<Track> read_queue() {
    return use_player().queue.get();
}
std::vector<Track> read_queue_untracked() {
    return use_player().queue.get_untracked();
}
std::optional<std::uint64_t> read_current_queue_index() {
    return use_player().current.get();
}
std::optional<PlayedFrom> read_origin() {
    return use_player().origin.get();
}
PlaybackStatus read_playback_status() {
    return use_player().status.get();
}
std::uint64_t read_position_ms() {
    return use_player().position_ms.get();
}
std::optional<std::uint64_t> read_duration_ms() {
    return use_player().duration_ms.get();
}
std::optional<std::string> read_player_message() {
    return use_player().message.get();
}
std::uint64_t read_generation() {
    return use_player().generation.get();
}
StreamInfo read_stream_info() {
    return use_player().stream_info.get();
}

float read_volume() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.volume; });
}

float read_volume_untracked() {
    return settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.volume; });
}

std::optional<WebVideo> read_video() {
    return use_player().video.get();
}
// Returns the video_source value; the playback status has its own reader.
std::optional<VideoSource> read_video_status() {
    return use_player().video_source.get();
}
bool read_video_paused() {
    return use_player().video_paused.get();
}

// The dependency is on the whole queue, so a change that keeps the length can wake the reader too.
std::size_t queue_len() {
    return use_player().queue.with([](const std::vector<Track>& queue) { return queue.size(); });
}

std::size_t queue_len_untracked() {
    return use_player().queue.with_untracked([](const std::vector<Track>& queue) { return queue.size(); });
}

// The flag tells whether the total is complete: tracks of 180000, unknown and 240000 give 420000
// and false, a lower bound. An empty queue gives 0 and true.
std::pair<std::uint64_t, bool> queue_total_duration() {
    return use_player().queue.with([](const std::vector<Track>& queue) {
        std::uint64_t total = 0;
        bool all_known = true;
        for (const Track& track : queue) {
            if (track.duration_ms)
                total += *track.duration_ms;
            else
                all_known = false;
        }
        return std::pair{total, all_known};
    });
}

}  // namespace tolvex::player
