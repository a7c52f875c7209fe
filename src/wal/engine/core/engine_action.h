#pragma once
// EngineAction: one request from the engine to the page host, which takes the whole pending list after
// the engine has run and carries the requests out in order. The engine never acts on the player, the
// settings or the desktop itself. Plain data; the engine's thread.

#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::wal::engine {

enum class EngineActionKind : std::uint8_t {
    Play,   // restart when playing, resume when paused, start the queue when stopped
    Pause,  // pause when playing, resume when paused
    Stop,
    Previous,
    Next,
    Eject,         // open something to play
    Seek,          // value: milliseconds; negative counts as 0
    SetVolume,     // value: 0..255
    SetPan,        // value: -127..127
    SetEqBand,     // band: 0..9, value: -127..127
    SetEqPreamp,   // value: -127..127
    SetEqEnabled,  // flag
    SetShuffle,    // flag
    SetRepeat,     // value: 0 off, 1 all, any other the current item
    ClosePlayer,   // the skin's main window was closed
    Minimize,
    ShowMainWindow,  // what the skin cannot show
    ShowLibrary,
    Menu,        // text: the action as the skin wrote it
    MessageBox,  // text: the message
    OpenUrl,     // text: the address
};

struct EngineAction {
    EngineActionKind kind = EngineActionKind::Play;
    std::int32_t value = 0;
    std::uint64_t band = 0;
    bool flag = false;
    std::string text;

    bool operator==(const EngineAction&) const = default;

    [[nodiscard]] static EngineAction plain(EngineActionKind kind) { return {kind}; }
    [[nodiscard]] static EngineAction with_value(EngineActionKind kind, std::int32_t value) { return {kind, value}; }
    [[nodiscard]] static EngineAction with_flag(EngineActionKind kind, bool flag) { return {kind, 0, 0, flag}; }
    [[nodiscard]] static EngineAction with_text(EngineActionKind kind, std::string text) {
        return {kind, 0, 0, false, std::move(text)};
    }
    [[nodiscard]] static EngineAction eq_band(std::uint64_t band, std::int32_t value) {
        return {EngineActionKind::SetEqBand, value, band};
    }
};

inline void queue_engine_action(std::vector<EngineAction>& pending, EngineAction action) {
    pending.push_back(std::move(action));
}

// "play", "seek 3000", "set_eq_band 2 -127", "menu MENUfoo": a stable text form for logs and tests.
[[nodiscard]] std::string engine_action_text(const EngineAction& action);

}  // namespace tolvex::wal::engine
