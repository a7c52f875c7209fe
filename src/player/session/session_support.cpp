/*
 * Gives the ways of playing their common steps: store writes grouped in a batch, and a wait that
 * ends with a command or at the deadline.
 */
#include "player/session/session_support.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/tasks/wake.h"
#include "kit/toast/toast_host.h"
#include "player/store/player_store.h"

#include <utility>

namespace tolvex::player {

namespace reactive = framework::reactive;

void fail_playback(std::string text) {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            p.status.set(PlaybackStatus::Stopped);
            p.message.set(text);
        });
    });
    // The toast takes the text last, because the move leaves nothing dependable for the store's
    // message, which is set from it above.
    kit::toast_error(std::move(text));
}

std::string failed_text(std::string_view reason) {
    return framework::i18n::tr("player.failed", {{"reason", std::string(reason)}});
}

framework::tasks::Task<std::optional<PlayerCommand>> next_session_event(std::chrono::milliseconds interval) {
    // A plain function pointer as the poll: nothing for g++ 12 to destroy twice.
    auto waiting = framework::tasks::wake_or_deadline(interval, &take_player_command);
    co_return co_await std::move(waiting);
}

void set_local_video(std::optional<VideoSource> source) {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            p.video_source.set(std::move(source));
            // Reset along with the source, so a pause left from the previous video does not hold
            // the next one.
            p.video_paused.set(false);
        });
    });
}

}  // namespace tolvex::player
