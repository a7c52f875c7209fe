#pragma once
// OutputTurn: the right to hold the output device, one holder at a time across the process's players.
// SDL's dummy and disk drivers open one output device only, and a stream that was told to stop closes
// its device on its own thread moments after the next item has started; the next item waits for that
// close instead of failing with "Audio device already open".
// Any thread; taken and dropped by the thread that opens and closes the device.

#include <chrono>
#include <functional>

namespace tolvex::audio {

// How long a new holder waits for the one before it. A stopping player closes its device within a few
// ms (one device buffer); past this the device is asked for anyway, and SDL says whether it is free.
inline constexpr std::chrono::milliseconds OUTPUT_TURN_WAIT{3000};

class OutputTurn {
public:
    // Waits until no other turn is held, `OUTPUT_TURN_WAIT` at most, looking at `stopped` every few ms;
    // a stopped waiter gives up, and the turn is then not held (held() is false).
    explicit OutputTurn(const std::function<bool()>& stopped);
    ~OutputTurn();
    OutputTurn(const OutputTurn&) = delete;
    OutputTurn& operator=(const OutputTurn&) = delete;

    bool held() const { return m_held; }

private:
    bool m_held = false;
};

}  // namespace tolvex::audio
