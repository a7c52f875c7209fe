/*
 * Builds the player's signals from a starting state and keeps them in a per-thread slot, which
 * use_player reads. The init that takes kept records only turns them into a starting state and
 * passes it to the other init. That one fills the slot first, then sets the pending seek and
 * resets the settled-duration state, both of which are kept outside Player.
 */
#include "player/store/player_store.h"

#include "framework/reactive/thread_slot.h"
#include "player/store/pending_state.h"

#include <utility>

namespace tolvex::player {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<Player> PLAYER(PLAYER_MISSING_MESSAGE);

}  // namespace

void init(const persist::KeptStart& start) {
    // The fourteen values, in their fixed order.
    Player player{
        .queue = reactive::create_signal(start.queue),
        .current = reactive::create_signal(start.current_index),
        .origin = reactive::create_signal(start.origin),
        .status = reactive::create_signal(PlaybackStatus::Stopped),
        .position_ms = reactive::create_signal(start.position_ms),
        .duration_ms = reactive::create_signal(start.current_index ? start.duration_ms : std::nullopt),
        .message = reactive::create_signal(std::optional<std::string>{}),
        .generation = reactive::create_signal(std::uint64_t{0}),
        .video = reactive::create_signal(std::optional<WebVideo>{}),
        .web_view = WebViewRef{},
        .stream_info = reactive::create_signal(StreamInfo{}),
        .video_source = reactive::create_signal(std::optional<VideoSource>{}),
        .video_paused = reactive::create_signal(false),
        .video_element = VideoElementRef{},
    };
    PLAYER.set(std::move(player));
    set_pending_seek(start.pending_seek);
    // An index at or past the end of the queue counts as no current track here: with index 3 and
    // three tracks, reset_duration_settled gets none, although the current signal holds 3.
    const bool has_current = start.current_index && *start.current_index < start.queue.size();
    reset_duration_settled(has_current ? std::optional<Track>(start.queue[*start.current_index]) : std::nullopt);
}

void init(std::optional<KeptQueue> queue, std::optional<KeptPosition> position) {
    init(persist::kept_start_state(std::move(queue), std::move(position)));
}

const Player& use_player() {
    return PLAYER.get();
}

bool player_exists() {
    return PLAYER.is_set();
}

void reset_player_for_tests() {
    PLAYER.clear();
}

}  // namespace tolvex::player
