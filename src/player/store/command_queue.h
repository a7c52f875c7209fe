#pragma once
// The player command queue: the transport requests (pause, play, seek, volume) on their way from the
// player actions and the settings' volume writer to the one running playback session. Commands are taken
// oldest first. A command of the same kind as the last one queued replaces it, so a dragged seek bar or
// volume slider leaves only its latest value; a seek queued before a pause stays where it is. When the
// session finds the queue empty it leaves its waker, which the next command wakes (once).
// Engine thread only, one queue per thread; using it re-entrantly stops the program.

#include "framework/tasks/wake.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::player {

enum class PlayerCommandKind : std::uint32_t { Pause = 0, Play = 1, Seek = 2, Volume = 3 };

struct PlayerCommand {
    PlayerCommandKind kind = PlayerCommandKind::Pause;
    std::uint64_t position_ms = 0;  // seek
    float level = 0.0f;             // volume, 0 to 1

    static PlayerCommand pause() { return {PlayerCommandKind::Pause, 0, 0.0f}; }
    static PlayerCommand play() { return {PlayerCommandKind::Play, 0, 0.0f}; }
    static PlayerCommand seek(std::uint64_t position_ms) { return {PlayerCommandKind::Seek, position_ms, 0.0f}; }
    static PlayerCommand volume(float level) { return {PlayerCommandKind::Volume, 0, level}; }

    bool operator==(const PlayerCommand&) const = default;
};

// "pause", "play", "seek 1500", "volume 0.5": for logs and tests.
std::string describe(const PlayerCommand& command);

// Adds the command (or replaces the last one of the same kind) and wakes the waiting session.
void send_player_command(PlayerCommand command);
// A volume command with `level`: what the settings' volume writer sends after it saved (through the
// root's wiring, as the settings sit below the player).
void send_volume_command(float level);

// The session's side: the oldest command, or none; with none, `waker` is kept (replacing an earlier
// one) and woken by the next command.
[[nodiscard]] std::optional<PlayerCommand> take_player_command(const framework::tasks::Waker& waker);

// Drops every queued command, so a new item never gets those meant for the one before. The waker stays.
void empty_player_commands();

[[nodiscard]] std::size_t queued_player_command_count();

}  // namespace tolvex::player
