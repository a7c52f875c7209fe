// The stream way: an address handed to the platform's stream player (internet radio, a file on a web
// server). Only http and https addresses with a host are played: station addresses come from a public
// directory, and anything else could make the media library open local files or other protocols.
// The session sleeps until a command or a stream event arrives; there is no poll interval.

#include "audio/stream/stream_address.h"
#include "audio/stream/stream_player.h"
#include "framework/reactive/batch.h"
#include "framework/tasks/wake.h"
#include "player/session/failure_words.h"
#include "player/session/playback_session.h"
#include "player/session/session_support.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"

#include <memory>
#include <utility>

namespace tolvex::player {

namespace media = tolvex::audio;
namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// The wait has no interval of its own; this only bounds one wait, after which the session waits again.
constexpr std::chrono::hours STREAM_WAIT{1};

class StreamTeardown {
public:
    explicit StreamTeardown(media::StreamPlayer* player) : m_player(player) {}
    ~StreamTeardown() { m_player->unload(); }
    StreamTeardown(const StreamTeardown&) = delete;
    StreamTeardown& operator=(const StreamTeardown&) = delete;

private:
    media::StreamPlayer* m_player;
};

struct StreamTurn {
    std::optional<PlayerCommand> command;
    std::optional<media::StreamEvent> event;
};

void apply(media::StreamPlayer& stream, const PlayerCommand& command) {
    switch (command.kind) {
        case PlayerCommandKind::Pause:
            stream.pause();
            break;
        case PlayerCommandKind::Play:
            stream.play();
            break;
        case PlayerCommandKind::Seek:
            stream.seek(media::MediaTime::from_ms(command.position_ms));
            break;
        case PlayerCommandKind::Volume:
            stream.set_volume(command.level);
            break;
    }
}

void set_times(std::optional<media::MediaTime> position, std::optional<media::MediaTime> duration) {
    const Player& p = use_player();
    reactive::untrack([&] {
        reactive::batch([&] {
            if (position)
                p.position_ms.set(position->to_ms());
            if (duration)
                p.duration_ms.set(duration->to_ms());
        });
    });
}

enum class Outcome { GoOn, End };

Outcome handle(const media::StreamEvent& event) {
    switch (event.kind) {
        case media::StreamEventKind::DurationKnown:
            set_times(std::nullopt, event.duration);
            return Outcome::GoOn;
        case media::StreamEventKind::Started:
            record_play(PlaybackStatus::Playing);
            return Outcome::GoOn;
        case media::StreamEventKind::Paused:
            record_play(PlaybackStatus::Paused);
            return Outcome::GoOn;
        case media::StreamEventKind::TimeUpdate:
            set_times(event.position, event.duration);
            return Outcome::GoOn;
        case media::StreamEventKind::Buffering:
            record_play(event.is_buffering ? PlaybackStatus::Loading : PlaybackStatus::Playing);
            return Outcome::GoOn;
        case media::StreamEventKind::Ended:
            next_track(NextCause::ItemEnded);
            return Outcome::End;
        case media::StreamEventKind::Error:
            fail_playback(failed_playing(event.failure()));
            return Outcome::End;
        case media::StreamEventKind::Closed:
            return Outcome::End;
        case media::StreamEventKind::Title:
            return Outcome::GoOn;
    }
    return Outcome::GoOn;
}

}  // namespace

tasks::Task<void> play_stream(std::string address) {
    auto checked = media::check_stream_address(address);
    if (!checked) {
        fail_playback(failed_playing(checked.error()));
        co_return;
    }
    const std::unique_ptr<media::StreamPlayer> stream = media::make_stream_player();
    const StreamTeardown teardown(stream.get());
    stream->load({std::move(*checked), read_volume_untracked(), 1.0f});
    stream->play();
    media::StreamPlayer& player = *stream;
    for (;;) {
        // Commands first: a pause pressed during a burst of time updates is not kept waiting.
        auto poll = [&player](const tasks::Waker& waker) -> std::optional<StreamTurn> {
            if (auto command = take_player_command(waker))
                return StreamTurn{command, std::nullopt};
            if (auto event = player.take_event(waker))
                return StreamTurn{std::nullopt, std::move(event)};
            return std::nullopt;
        };
        auto waiting = tasks::wake_or_deadline(STREAM_WAIT, poll);
        const auto turn = co_await std::move(waiting);
        if (!turn)
            continue;
        if (turn->command) {
            apply(player, *turn->command);
            continue;
        }
        if (handle(*turn->event) == Outcome::End)
            co_return;
    }
}

}  // namespace tolvex::player
