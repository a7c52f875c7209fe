// The event queue every stream player hands its events through, the fakes the users' tests drive,
// and the factories that choose between real and fake players.

#include "audio/stream/fake_stream_player.h"
#include "audio/stream/stream_event_queue.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

// The executor holds on to the clock it is given, so the clock is declared before it and is
// destroyed after it. With a fake clock, tasks run when a test calls the executor, not as real
// time passes.
class MediaEvents : public ::testing::Test {
protected:
    framework::reactive::Runtime runtime;
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
};

// The bound is needed because a closed queue goes on answering "closed", so a loop until empty
// would not end. An open queue that runs dry stops it earlier. The empty waker will do since
// nothing here waits for a later event.
std::vector<std::string> drain(StreamEventQueue& queue, int at_most) {
    std::vector<std::string> out;
    for (int i = 0; i < at_most; ++i) {
        auto event = queue.take(framework::tasks::Waker());
        if (!event)
            break;
        out.push_back(describe(*event));
    }
    return out;
}

// Six takes meet three real events and then "closed" three times. The title pushed after the close
// is dropped, and closing twice adds nothing.
TEST_F(MediaEvents, queue_hands_events_out_in_order_and_closed_last_for_good) {
    StreamEventQueue queue;
    queue.push(StreamEvent::duration_known(std::nullopt, false));
    queue.push(StreamEvent::started());
    queue.push(StreamEvent::time_update(MediaTime{1, 500'000'000}, MediaTime::from_ms(60'000)));
    queue.close();
    queue.push(StreamEvent::title("after the close"));
    queue.close();
    EXPECT_EQ(drain(queue, 6),
              (std::vector<std::string>{"duration_known none not seekable", "started",
                                        "time_update 1.500000000 / 60.000000000", "closed", "closed", "closed"}));
}

// An empty answer means "nothing yet", which a reader must be able to tell from the Closed event.
TEST_F(MediaEvents, an_open_queue_without_events_answers_none) {
    StreamEventQueue queue;
    EXPECT_FALSE(queue.take(framework::tasks::Waker()).has_value());
    EXPECT_FALSE(queue.is_closed());
}

TEST_F(MediaEvents, a_waiting_task_wakes_for_the_next_event) {
    auto script = std::make_shared<FakeStreamScript>();
    FakeStreamPlayer player(script);
    std::vector<std::string> seen;
    // The task refers to the player and the list on the test's stack, so it has to finish before
    // the test returns; the Closed event is what ends its loop.
    framework::tasks::spawn_local([&]() -> framework::tasks::Task<> {
        for (;;) {
            const StreamEvent event = co_await next_stream_event(player);
            seen.push_back(describe(event));
            if (event.kind == StreamEventKind::Closed)
                co_return;
        }
    });
    // This first run takes the task to its wait on an empty queue. Without it the later push would
    // find an event already there, and waking would go untested.
    executor.run_until_idle();
    EXPECT_TRUE(seen.empty());
    script->push_event(StreamEvent::buffering(true));
    executor.run_until_idle();
    // Two events arrive before the task runs again, so a single run must take both and not stop
    // after the first.
    script->push_events(
        {StreamEvent::error({StreamErrorKind::NotFound, "Server returned 404 Not Found"}), StreamEvent::closed()});
    executor.run_until_idle();
    EXPECT_EQ(seen, (std::vector<std::string>{"buffering true", "error Server returned 404 Not Found", "closed"}));
    // No live task proves that the coroutine returned on Closed and is not parked in another wait.
    EXPECT_EQ(executor.live_task_count(), 0u);
}

// The script is shared between the test and the player, so the record can be read after the inner
// block has destroyed the player. That destruction is itself recorded, as the final "released".
TEST_F(MediaEvents, fake_player_records_commands_beyond_its_own_life) {
    auto script = std::make_shared<FakeStreamScript>();
    {
        // While this object lives, make_stream_player() returns the fake; it is declared before
        // the player and so outlives it.
        ScopedStreamPlayerFactory factory(fake_stream_player_factory(script));
        auto player = make_stream_player();
        EXPECT_TRUE(script->has_player());
        player->load({"http://radio.example/live", 0.5f, 1.0f});
        player->play();
        player->seek(MediaTime::from_ms(12'500));
        player->set_volume(0.25f);
        player->pause();
        player->unload();
    }
    EXPECT_FALSE(script->has_player());
    EXPECT_EQ(script->command_texts(),
              (std::vector<std::string>{"load http://radio.example/live 0.5 1", "play", "seek 12.500000000",
                                        "volume 0.25", "pause", "unload", "released"}));
}

TEST_F(MediaEvents, media_time_converts_milliseconds_both_ways) {
    EXPECT_EQ(MediaTime::from_ms(1'234), (MediaTime{1, 234'000'000}));
    // The conversion rounds down: 2 s and 999,999,999 ns give 2,999 ms, not 3,000.
    EXPECT_EQ((MediaTime{2, 999'999'999}).to_ms(), 2'999u);
    // Seconds times 1,000 would overflow here, so the result stays at the largest value instead of
    // wrapping round.
    EXPECT_EQ((MediaTime{UINT64_MAX, 0}).to_ms(), UINT64_MAX);
}

}  // namespace
}  // namespace tolvex::audio
