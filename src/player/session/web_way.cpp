// The web way: a web source plays the track in its own hidden page and the session drives it with
// playback requests, one at a time, asking for the page's state every 1500 ms counted from the end of
// the previous request. An item counts as ended when a page that was seen playing reports that it no
// longer plays at its end (or back at 0, which some pages report after the end).

#include "framework/reactive/batch.h"
#include "kit/toast/toast_host.h"
#include "player/session/playback_session.h"
#include "player/session/session_support.h"
#include "player/session/source_generations.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"

#include <utility>

namespace tolvex::player {

namespace reactive = framework::reactive;
using plugins::PageState;
using plugins::PlaybackRequest;

namespace {

// How close to the end a page that stopped playing counts as finished (pages stop a little early).
constexpr std::uint64_t END_MARGIN_MS = 2500;

// Arms the delayed pause when the session ends or is dropped; a request in flight is dropped with the
// session's frame before this runs.
class WebTeardown {
public:
    WebTeardown(const plugins::SourcePlugin* plugin, std::uint64_t generation)
        : m_plugin(plugin), m_generation(generation) {}
    ~WebTeardown() { spawn_delayed_pause(*m_plugin, m_generation); }
    WebTeardown(const WebTeardown&) = delete;
    WebTeardown& operator=(const WebTeardown&) = delete;

private:
    const plugins::SourcePlugin* m_plugin;
    std::uint64_t m_generation;
};

// The request for one turn; pause and play show at once, before the page answers.
PlaybackRequest request_for(const std::optional<PlayerCommand>& command) {
    if (!command)
        return PlaybackRequest::state();
    switch (command->kind) {
        case PlayerCommandKind::Pause:
            record_play(PlaybackStatus::Paused);
            return PlaybackRequest::pause();
        case PlayerCommandKind::Play:
            record_play(PlaybackStatus::Playing);
            return PlaybackRequest::play();
        case PlayerCommandKind::Seek:
            return PlaybackRequest::seek(command->position_ms);
        case PlayerCommandKind::Volume:
            return PlaybackRequest::volume(command->level);
    }
    return PlaybackRequest::state();
}

bool has_ended(const PageState& state) {
    if (state.ended)
        return true;
    return state.duration_ms && (state.position_ms == 0 || state.position_ms + END_MARGIN_MS >= *state.duration_ms);
}

}  // namespace

framework::tasks::Task<void> play_web(const plugins::SourcePlugin* plugin, Track track) {
    const Player& p = use_player();
    const WebTeardown teardown(plugin, open_source_generation(plugin->id()));
    auto loading = plugin->request(PlaybackRequest::load(std::move(track)));
    auto loaded = co_await std::move(loading);
    if (!loaded) {
        fail_playback(std::move(loaded.error()));
        co_return;
    }
    record_play(PlaybackStatus::Playing);
    auto volume = plugin->request(PlaybackRequest::volume(read_volume_untracked()));
    const auto volume_reply = co_await std::move(volume);
    (void)volume_reply;
    bool seen_playing = false;
    for (;;) {
        auto waiting = next_session_event(WEB_POLL);
        const auto command = co_await std::move(waiting);
        auto asking = plugin->request(request_for(command));
        auto reply = co_await std::move(asking);
        if (!reply) {
            // The page goes on; only this request failed.
            kit::toast_error(std::move(reply.error()));
            continue;
        }
        if (!*reply)
            continue;
        const PageState state = **reply;
        reactive::untrack([&] {
            reactive::batch([&] {
                p.position_ms.set(state.position_ms);
                if (state.duration_ms)
                    p.duration_ms.set(state.duration_ms);
            });
        });
        if (state.playing) {
            seen_playing = true;
            record_play(PlaybackStatus::Playing);
            continue;
        }
        if (seen_playing && p.status.get_untracked() == PlaybackStatus::Playing) {
            if (has_ended(state)) {
                next_track(NextCause::ItemEnded);
                co_return;
            }
            record_play(PlaybackStatus::Paused);
        }
    }
}

}  // namespace tolvex::player
