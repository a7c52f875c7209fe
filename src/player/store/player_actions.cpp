/*
 * Carries out each transport request as changes to the player store. Starting an item leads
 * through begin_play_record to reset_for_item, which sets the status to Loading and raises the
 * generation; next_track and previous_track choose an index for play_index, or stop or restart
 * instead. Pausing, resuming and seeking leave the item open and go through the command queue,
 * except that a seek while stopped waits as the pending seek. The status, read untracked, decides
 * which of these paths an action takes.
 */
#include "player/store/player_actions.h"

#include "framework/reactive/batch.h"
#include "player/store/command_queue.h"
#include "player/store/next_index.h"
#include "player/store/pending_state.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/seek_notice.h"
#include "settings/settings_store.h"
#include "settings/track_eq_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tolvex::player {

namespace reactive = framework::reactive;

namespace {

constexpr std::uint64_t RESTART_AFTER_MS = 3000;
constexpr std::string_view RADIO_SOURCE = "radio";

bool is_radio(const std::optional<Track>& track) {
    return track && track->source == RADIO_SOURCE;
}

settings::Repeat repeat_setting() {
    return settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.repeat; });
}

bool shuffle_setting() {
    return settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.shuffle; });
}

// Read untracked, so an effect that calls an action does not come to depend on the generation it
// raises.
void raise_generation(const Player& p) {
    p.generation.set(p.generation.get_untracked() + 1);
}

// Truncates towards zero, saturating: NaN and negatives give 0.
std::uint64_t saturating_ms(float value) {
    // Written as a negated test because every comparison with NaN is false: NaN lands here with
    // zero and the negatives.
    if (!(value > 0.0f))
        return 0;
    // The bound is 2^64, the first float too large for the result; converting it or more would be
    // undefined behaviour.
    if (value >= 18446744073709551616.0f)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

}  // namespace

void play_tracks(std::vector<Track> tracks, std::uint64_t start, std::optional<PlayedFrom> origin) {
    const Player& p = use_player();
    if (tracks.empty())
        return;
    // The subtraction needs the empty check above. A start of 9 with 3 tracks gives 2, the last
    // one.
    const std::uint64_t clamped = std::min<std::uint64_t>(start, tracks.size() - 1);
    reactive::untrack([&] {
        reactive::batch([&] {
            // All three values are set before begin_play_record, which reads the current track and
            // the origin back from the store.
            p.queue.set(std::move(tracks));
            p.current.set(clamped);
            p.origin.set(std::move(origin));
            begin_play_record();
        });
    });
}

void play_index(std::uint64_t index) {
    const Player& p = use_player();
    // An empty queue has length 0, so this refuses every index for it.
    if (index >= queue_len_untracked())
        return;
    reactive::untrack([&] {
        reactive::batch([&] {
            p.current.set(index);
            begin_play_record();
        });
    });
}

void begin_play_record() {
    const Player& p = use_player();
    reset_for_item();
    // A pending play that was never taken (the item never played) is dropped here.
    set_pending_play(PendingPlay{current_track_untracked(), p.origin.get_untracked()});
}

// Called without begin_play_record, this opens the item again and leaves the pending play alone,
// so no new history entry is prepared.
void reset_for_item() {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            // The old seek and commands were meant for the item before. A caller that wants to
            // keep a seek must set it after this reset, as play does.
            set_pending_seek(std::nullopt);
            empty_player_commands();
            p.position_ms.set(0);
            const auto track = current_track_untracked();
            p.duration_ms.set(track ? track->duration_ms : std::nullopt);
            // A local file's length from its tags is its header's claim, which the playing shows.
            reset_duration_settled(track);
            p.message.set(std::nullopt);
            p.stream_info.set(StreamInfo{});
            p.status.set(PlaybackStatus::Loading);
            // Raised even when the index did not change, so starting the current item again still
            // shows as a new start.
            raise_generation(p);
            settings::apply_track_eq(track);
        });
    });
}

void next_track(NextCause cause) {
    const Player& p = use_player();
    const auto current = p.current.get_untracked();
    if (!current)
        return;
    const bool shuffle = shuffle_setting();
    // A random number is drawn only for shuffle, the one case in which next_step uses it. Without
    // shuffle, index 2 of 3 tracks has no successor: a user's skip gives 0, while an item that
    // ended stops, unless repeat is One (2 again) or All (0).
    const NextStep step =
        next_step(queue_len_untracked(), *current, cause, repeat_setting(), shuffle, shuffle ? os_random_u32() : 0);
    if (step.kind == NextStep::Kind::StopAtEnd) {
        // The last item stays current; the session that ended it ends by itself.
        reactive::untrack([&] {
            reactive::batch([&] {
                p.status.set(PlaybackStatus::Stopped);
                p.position_ms.set(0);
            });
        });
        return;
    }
    play_index(step.index);
}

void previous_track() {
    const Player& p = use_player();
    // Exactly 3000 ms still goes to the previous item; 3001 restarts. Radio is left out because
    // seek_to ignores it, and the request would then do nothing.
    if (p.position_ms.get_untracked() > RESTART_AFTER_MS && !is_radio(current_track_untracked())) {
        seek_to(0);
        return;
    }
    const auto current = p.current.get_untracked();
    if (!current)
        return;
    // On the first item this gives 0 again, which starts it over, or the last index when repeat is
    // All. It is none only for an empty queue.
    if (auto index = previous_index(queue_len_untracked(), *current, repeat_setting()))
        play_index(*index);
}

void toggle_play() {
    const PlaybackStatus status = use_player().status.get_untracked();
    // Loading counts as playing, so a toggle while an item still opens sends a pause and does not
    // start it again.
    if (status == PlaybackStatus::Loading || status == PlaybackStatus::Playing)
        pause();
    else
        play();
}

void play() {
    const Player& p = use_player();
    switch (p.status.get_untracked()) {
        case PlaybackStatus::Stopped:
            if (p.current.get_untracked()) {
                // Opening the item again resumes where it was left: the pending seek survives the reset.
                const auto kept = pending_seek();
                reactive::untrack([&] {
                    reactive::batch([&] {
                        begin_play_record();
                        // Put back after begin_play_record, which drops the seek and sets the
                        // position to 0. The shared batch keeps readers from seeing that 0 in
                        // between.
                        if (kept) {
                            set_pending_seek(kept);
                            p.position_ms.set(*kept);
                        }
                    });
                });
            } else if (queue_len_untracked() > 0) {
                play_index(0);
            }
            return;
        case PlaybackStatus::Paused:
            // A live stream cannot resume where it paused: open it afresh, without a second history entry.
            if (is_radio(current_track_untracked()))
                reset_for_item();
            else
                send_player_command(PlayerCommand::play());
            return;
        case PlaybackStatus::Loading:
        case PlaybackStatus::Playing:
            return;
    }
}

void pause() {
    const PlaybackStatus status = use_player().status.get_untracked();
    // Only sends the command; the status is not changed here.
    if (status == PlaybackStatus::Loading || status == PlaybackStatus::Playing)
        send_player_command(PlayerCommand::pause());
}

void stop() {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            p.status.set(PlaybackStatus::Stopped);
            p.position_ms.set(0);
            // There is no stop command: the raised generation, with the status Stopped, is what
            // tells the playback side.
            raise_generation(p);
        });
    });
}

void seek_to(std::uint64_t position_ms) {
    const Player& p = use_player();
    if (is_radio(current_track_untracked()))
        return;
    // With a settled duration of 200000, a seek to 250000 becomes 200000. An unsettled one is a
    // guess that may be too short, so the position passes unchanged.
    if (const auto duration = p.duration_ms.get_untracked(); duration && duration_settled() && *duration < position_ms)
        position_ms = *duration;
    // Told before the position moves, so the media controls take the jump for the seek it is.
    note_seek(position_ms);
    p.position_ms.set(position_ms);
    if (p.status.get_untracked() != PlaybackStatus::Stopped)
        send_player_command(PlayerCommand::seek(position_ms));
    else
        set_pending_seek(position_ms);
}

void fraction_to_position_ms(float fraction) {
    const auto duration = use_player().duration_ms.get_untracked();
    if (!duration)
        return;
    float clamped = fraction;
    if (!(clamped > 0.0f))
        clamped = 0.0f;
    else if (clamped > 1.0f)
        clamped = 1.0f;
    // A fraction of 0.25 of 200000 gives 50000. Floats hold whole numbers exactly only up to
    // 16777216, so positions in items longer than about 4.6 hours are rounded.
    seek_to(saturating_ms(clamped * static_cast<float>(*duration)));
}

void enqueue_tracks(std::vector<Track> tracks) {
    const Player& p = use_player();
    const std::size_t before = queue_len_untracked();
    reactive::untrack([&] {
        reactive::batch([&] {
            auto queue = p.queue.get_untracked();
            queue.insert(queue.end(), std::make_move_iterator(tracks.begin()), std::make_move_iterator(tracks.end()));
            p.queue.set(std::move(queue));
            // Comes after the queue is set, as play_index checks the index against the new length.
            // When nothing was added to an empty queue, it finds length 0 and does nothing.
            if (before == 0)
                play_index(0);
        });
    });
}

void replace_queue(std::vector<Track> tracks, std::optional<std::uint64_t> index) {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            p.queue.set(std::move(tracks));
            // Must run before the index is set below, which would hide that there was a current
            // item. Given an index, the function neither resets nor starts anything, and it does
            // not check the index against the new length.
            if (!index && p.current.get_untracked()) {
                p.status.set(PlaybackStatus::Stopped);
                raise_generation(p);
            }
            p.current.set(index);
        });
    });
}

void clear_queue() {
    replace_queue({}, std::nullopt);
    // Cleared separately, because replace_queue leaves the origin as it was.
    use_player().origin.set(std::nullopt);
}

void set_video(std::optional<WebVideo> video) {
    use_player().video.set(std::move(video));
}

}  // namespace tolvex::player
