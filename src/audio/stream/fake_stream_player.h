#pragma once
// FakeStreamPlayer: a StreamPlayer for tests of its users. It plays nothing; it records every command
// in a script shared with the test, and the test pushes the events the user should see. The script
// outlives the player, so a test can still read what was done after its user has let the player go.
// Engine thread only.

#include "audio/stream/stream_event_queue.h"
#include "audio/stream/stream_player.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvex::audio {

struct StreamCommand {
    enum class Kind : std::uint8_t { Load, Play, Pause, Seek, Volume, Unload, Released };
    Kind kind = Kind::Load;
    StreamLoad load;      // load
    MediaTime position;   // seek
    float volume = 0.0f;  // volume

    bool operator==(const StreamCommand&) const = default;
};

// "load http://a 0.5 1", "play", "seek 12.500000000", "volume 0.25", "unload", "released".
std::string describe(const StreamCommand& command);

class FakeStreamScript {
public:
    // What every player made from this script was told, in order.
    const std::vector<StreamCommand>& commands() const { return m_commands; }
    std::vector<std::string> command_texts() const;
    // The events the next take_event() hands out; wakes the waiting reader.
    void push_event(StreamEvent event) { m_events.push(std::move(event)); }
    void push_events(std::initializer_list<StreamEvent> events);
    StreamEventQueue& events() { return m_events; }
    // A player made from this script still exists.
    bool has_player() const { return m_players > 0; }

private:
    friend class FakeStreamPlayer;
    std::vector<StreamCommand> m_commands;
    StreamEventQueue m_events;
    int m_players = 0;
};

class FakeStreamPlayer final : public StreamPlayer {
public:
    explicit FakeStreamPlayer(std::shared_ptr<FakeStreamScript> script);
    ~FakeStreamPlayer() override;

    void load(StreamLoad request) override;
    void play() override;
    void pause() override;
    void seek(MediaTime position) override;
    void set_volume(float volume) override;
    void unload() override;
    [[nodiscard]] std::optional<StreamEvent> take_event(const framework::tasks::Waker& waker) override;

private:
    std::shared_ptr<FakeStreamScript> m_script;
};

// A factory for ScopedStreamPlayerFactory whose players all share `script`.
StreamPlayerFactory fake_stream_player_factory(std::shared_ptr<FakeStreamScript> script);

}  // namespace tolvex::audio
