#pragma once
// What the stream player's tests against the loopback server share: the engine thread's runtime, a
// real clock and executor on Qt's event loop, the server, the fixtures made once per process, and a
// way to turn the loop until the player has said what the test waits for (with a generous guard that
// only stops a hang; nothing is timed).
// Test thread only.

#include "audio/stream/ffmpeg_stream_player.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/real_clock.h"
#include "stream_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::audio::test_support {

// The fixtures' bytes, made with ffmpeg on first use.
struct StreamFixtures {
    std::string stream_mp3;  // 20 s, no length
    std::string stream_ogg;  // 20 s
    std::string file_mp3;    // 3 s with a Xing header
    static constexpr double STREAM_SECONDS = 20.0;
    static constexpr double FILE_SECONDS = 3.0;
};
const StreamFixtures& stream_fixtures();

class StreamPlayerTest : public ::testing::Test {
protected:
    static constexpr auto GUARD = std::chrono::seconds(30);

    // Waits until the stream threads of the test's players have ended: a stopped thread ends on its own
    // after its player is gone, and one still running would be counted by the next test.
    void TearDown() override;

    // Turns the event loop, collecting the player's events, until `done` holds; false at the guard.
    bool run_until(StreamPlayer& player, const std::function<bool()>& done, std::chrono::milliseconds guard = GUARD);
    // Runs until an event of `kind` comes after the one the last wait_for() found; returns it.
    std::optional<StreamEvent> wait_for(StreamPlayer& player, StreamEventKind kind,
                                        std::chrono::milliseconds guard = GUARD);
    // Turns the loop for about `duration` (for a state that must hold, not for a time to measure).
    void run_for(StreamPlayer& player, std::chrono::milliseconds duration);
    // Runs until no stream thread is left.
    bool stream_threads_end(std::chrono::milliseconds guard = GUARD);

    // Starts the record afresh, for the next player of a test.
    void forget_events();
    std::vector<std::string> kinds() const;
    std::optional<StreamEvent> last_time_update() const;
    bool has_event(StreamEventKind kind) const;

    framework::reactive::Runtime runtime;
    framework::tasks::RealClock clock;
    framework::tasks::Executor executor{clock};
    tolvex::testing::StreamServer server;
    std::vector<StreamEvent> events;
    bool closed_seen = false;

private:
    void collect(StreamPlayer& player);

    std::size_t m_waited = 0;
};

}  // namespace tolvex::audio::test_support
