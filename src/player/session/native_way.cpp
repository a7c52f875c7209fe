// The native way: a local audio file decoded and played by the program's own engine. The session looks
// at the engine every 120 ms, or at once when a command comes, and mirrors its state into the store.

#include "framework/reactive/batch.h"
#include "player/session/failure_words.h"
#include "player/session/native_access.h"
#include "player/session/playback_session.h"
#include "player/session/session_support.h"
#include "player/store/found_duration.h"
#include "player/store/pending_state.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"

#include <utility>

namespace tolvex::player {

namespace reactive = framework::reactive;

namespace {

// Stops the engine when the session ends or is dropped, unless a newer session has replaced it.
class NativeTeardown {
public:
    explicit NativeTeardown(std::uint64_t generation) : m_generation(generation) {}
    ~NativeTeardown() { native_engines().stop_if_current(m_generation); }
    NativeTeardown(const NativeTeardown&) = delete;
    NativeTeardown& operator=(const NativeTeardown&) = delete;

private:
    std::uint64_t m_generation;
};

void apply(NativePlayback& engine, const PlayerCommand& command) {
    switch (command.kind) {
        case PlayerCommandKind::Pause:
            engine.pause();
            break;
        case PlayerCommandKind::Play:
            engine.play();
            break;
        case PlayerCommandKind::Seek:
            engine.seek_to(command.position_ms);
            break;
        case PlayerCommandKind::Volume:
            // Volume and balance reach the engine through the published mix, not through the session.
            break;
    }
}

// Writes the engine's state into the store. The status is playing only once the decoder has opened the
// file (its sample rate is known): an engine that never gets that far reports an error instead, and no
// play of a silent item is recorded meanwhile.
// The duration follows the engine's corrections (and the desktop media controls with it), and the bit
// rate over it; once the engine has found the real length, seeks are clamped to it.
void mirror(const audio::EngineState& state, bool& format_published) {
    const Player& p = use_player();
    if (state.format && state.format->sample_rate != 0) {
        p.stream_info.set(StreamInfo{state.format->kbps, state.format->sample_rate, state.format->channels, true});
        format_published = true;
    }
    reactive::untrack([&] {
        reactive::batch([&] {
            p.position_ms.set(state.position_ms);
            if (state.duration_ms != 0)
                p.duration_ms.set(state.duration_ms);
        });
    });
    if (state.duration_exact)
        set_duration_settled(true);
    if (!format_published)
        record_play(PlaybackStatus::Loading);
    else
        record_play(state.playing ? PlaybackStatus::Playing : PlaybackStatus::Paused);
}

}  // namespace

framework::tasks::Task<void> play_native(std::string path) {
    // A kept position (a restart, a seek while stopped) is where the engine starts: the decoder goes
    // there before any sound, instead of the session seeking once the beginning already plays. The play
    // is still recorded when the item first plays.
    const std::uint64_t start_ms = take_pending_seek().value_or(0);
    const OpenedNative opened = native_engines().open(std::move(path), start_ms);
    const NativeTeardown teardown(opened.generation);
    bool format_published = false;
    std::uint64_t kept_duration_ms = 0;
    for (;;) {
        auto waiting = next_session_event(NATIVE_POLL);
        const auto command = co_await std::move(waiting);
        // An engine that another session replaced is not ours to command or read: wait to be dropped.
        if (!native_engines().is_current(opened.generation))
            continue;
        if (command)
            apply(*opened.engine, *command);
        const audio::EngineState state = opened.engine->state();
        if (state.error) {
            fail_playback(failed_playing(*state.error));
            co_return;
        }
        // A seek applied just above has already cleared an end the engine had reached.
        if (state.ended) {
            next_track(NextCause::ItemEnded);
            co_return;
        }
        mirror(state, format_published);
        if (state.duration_exact && state.duration_ms != kept_duration_ms) {
            kept_duration_ms = state.duration_ms;
            keep_found_duration(state.duration_ms);
        }
    }
}

}  // namespace tolvex::player
