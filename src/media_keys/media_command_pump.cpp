/*
 * Carries commands from the process's media command queue to the player. The pump task waits for a
 * tick, drains the queue and gives each command to apply_media_command, which calls the matching
 * player action. Both kinds of seek pass through whole_ms, which brings a floating-point time into
 * the range of the player's unsigned position.
 */
#include "media_keys/media_command_pump.h"

#include "framework/desktop/media_command_queue.h"
#include "framework/tasks/interval.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "wiring/root_wiring.h"

#include <cmath>
#include <limits>

namespace tolvex::media_keys {

using framework::desktop::MediaCommand;
using framework::desktop::MediaCommandKind;

namespace {

framework::tasks::Task<void> pump() {
    framework::tasks::Interval ticker(PUMP_PERIOD);
    // The loop has no exit of its own; the task runs until it is ended from outside.
    for (;;) {
        co_await ticker.tick();
        drain_media_commands();
    }
}

}  // namespace

namespace {
std::uint64_t whole_ms(double ms) {
    // The negated test also catches NaN, for which `ms <= 0.0` would be false.
    if (!(ms > 0.0))
        return 0;
    // From 2^64 up the cast below would be undefined, so the value is clamped first.
    if (ms >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}
}  // namespace

std::uint64_t seek_seconds_to_ms(double seconds) {
    return whole_ms(seconds * 1000.0);
}

void apply_media_command(const MediaCommand& command) {
    switch (command.kind) {
        case MediaCommandKind::Play:
            player::play();
            break;
        case MediaCommandKind::Pause:
            player::pause();
            break;
        case MediaCommandKind::Toggle:
            player::toggle_play();
            break;
        case MediaCommandKind::Next:
            player::next_track(player::NextCause::UserSkip);
            break;
        case MediaCommandKind::Previous:
            player::previous_track();
            break;
        case MediaCommandKind::Stop:
            player::stop_playback();
            break;
        case MediaCommandKind::SeekTo:
            player::seek_to(seek_seconds_to_ms(command.value));
            break;
        case MediaCommandKind::SeekBy: {
            // An offset from where the player stands; going back past the start lands on 0.
            const double from_ms = static_cast<double>(player::use_player().position_ms.get_untracked());
            // An infinite or NaN offset counts as 0 and seeks to the present position; unchecked,
            // +infinity would become the largest position. With the player at 5000 ms, an offset
            // of -10 s gives -5000, which whole_ms turns into 0.
            const double offset_s = std::isfinite(command.value) ? command.value : 0.0;
            player::seek_to(whole_ms(from_ms + offset_s * 1000.0));
            break;
        }
        case MediaCommandKind::Raise:
            // With no window function set, the command does nothing.
            if (auto show = wiring::root_wiring().show_app_window)
                show();
            break;
    }
}

void drain_media_commands() {
    // Taken out under the queue's lock, applied after it is released.
    for (const MediaCommand& command : framework::desktop::media_command_queue().drain())
        apply_media_command(command);
}

framework::tasks::TaskHandle start_media_command_pump() {
    return framework::tasks::spawn_local(pump());
}

}  // namespace tolvex::media_keys
