/*
 * Records stream commands for tests and hands out the events a test has pushed. A player holds
 * nothing but a shared pointer to its script: commands are appended to the script's list and
 * take_event reads the script's queue, so several players of one script write a common history in
 * call order. describe gives a recorded command the text that command_texts returns.
 */
#include "audio/stream/fake_stream_player.h"

#include "framework/core/engine_thread.h"

#include <cstdio>
#include <utility>

namespace tolvex::audio {

std::string describe(const StreamCommand& command) {
    char buffer[64];
    switch (command.kind) {
        case StreamCommand::Kind::Load:
            // Just the two numbers go through the fixed buffer; the address is joined as a string,
            // so its length does not matter. %g drops trailing zeros, so a rate of 1.0 prints as
            // "1".
            std::snprintf(buffer, sizeof buffer, " %g %g", static_cast<double>(command.load.volume),
                          static_cast<double>(command.load.rate));
            return "load " + command.load.address + buffer;
        case StreamCommand::Kind::Play:
            return "play";
        case StreamCommand::Kind::Pause:
            return "pause";
        case StreamCommand::Kind::Seek:
            // Nanoseconds are padded to nine digits to read as a decimal fraction: 12 s and
            // 5,000,000 ns give "seek 12.005000000".
            std::snprintf(buffer, sizeof buffer, "seek %llu.%09u",
                          static_cast<unsigned long long>(command.position.seconds), command.position.nanoseconds);
            return buffer;
        case StreamCommand::Kind::Volume:
            std::snprintf(buffer, sizeof buffer, "volume %g", static_cast<double>(command.volume));
            return buffer;
        case StreamCommand::Kind::Unload:
            return "unload";
        case StreamCommand::Kind::Released:
            return "released";
    }
    return "unknown";
}

std::vector<std::string> FakeStreamScript::command_texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_commands.size());
    for (const auto& command : m_commands)
        texts.push_back(describe(command));
    return texts;
}

void FakeStreamScript::push_events(std::initializer_list<StreamEvent> events) {
    for (const auto& event : events)
        m_events.push(event);
}

FakeStreamPlayer::FakeStreamPlayer(std::shared_ptr<FakeStreamScript> script) : m_script(std::move(script)) {
    framework::core::require_engine_thread();
    ++m_script->m_players;
}

// Released is recorded by destruction, not by a call of the user, so a test can tell a player that
// is gone from one that was merely unloaded.
FakeStreamPlayer::~FakeStreamPlayer() {
    --m_script->m_players;
    m_script->m_commands.push_back({StreamCommand::Kind::Released});
}

void FakeStreamPlayer::load(StreamLoad request) {
    StreamCommand command{StreamCommand::Kind::Load};
    command.load = std::move(request);
    m_script->m_commands.push_back(std::move(command));
}

void FakeStreamPlayer::play() {
    m_script->m_commands.push_back({StreamCommand::Kind::Play});
}

void FakeStreamPlayer::pause() {
    m_script->m_commands.push_back({StreamCommand::Kind::Pause});
}

void FakeStreamPlayer::seek(MediaTime position) {
    // Fields this kind does not use keep their defaults, which matters because the equality of
    // StreamCommand compares them too.
    StreamCommand command{StreamCommand::Kind::Seek};
    command.position = position;
    m_script->m_commands.push_back(command);
}

void FakeStreamPlayer::set_volume(float volume) {
    StreamCommand command{StreamCommand::Kind::Volume};
    command.volume = volume;
    m_script->m_commands.push_back(command);
}

// Events already pushed stay in the script's queue.
void FakeStreamPlayer::unload() {
    m_script->m_commands.push_back({StreamCommand::Kind::Unload});
}

std::optional<StreamEvent> FakeStreamPlayer::take_event(const framework::tasks::Waker& waker) {
    return m_script->m_events.take(waker);
}

// The factory holds its own reference, so the script lives at least as long as the factory, even
// while no player exists.
StreamPlayerFactory fake_stream_player_factory(std::shared_ptr<FakeStreamScript> script) {
    return [script] { return std::make_unique<FakeStreamPlayer>(script); };
}

}  // namespace tolvex::audio
