// The analysis ticker on the fake clock: its rhythm of a frame, one tick after a stall, the feed it picks
// from the player's state, and no tick once the page that started it is gone.

#include "pages/visuals/audio_levels_ticker.h"

#include "framework/reactive/owner.h"
#include "player/player_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::pages::visuals {
namespace {

using namespace std::chrono_literals;
using player::PlaybackStatus;

class AudioLevelsTicker : public player::testing::PlayerTest {
protected:
    void SetUp() override {
        player::testing::PlayerTest::SetUp();
        start_with_queue(player::testing::local_tracks(1), 0);
        m_page = framework::reactive::create_child_owner();
        m_frame = framework::reactive::with_owner(m_page, [] { return start_audio_levels_ticker(); });
        run();
    }
    void TearDown() override {
        m_page.dispose();
        player::testing::PlayerTest::TearDown();
    }

    SharedFrame frame() const { return m_frame.get_untracked(); }
    void set_playing(bool native) {
        store().status.set(PlaybackStatus::Playing);
        store().stream_info.set({.kbps = 320, .sample_rate = 44'100, .channels = 2, .known = native});
    }

    framework::reactive::Owner m_page;
    FrameSignal m_frame;
};

TEST_F(AudioLevelsTicker, ticks_once_a_frame_and_once_after_a_stall) {
    EXPECT_EQ(frame()->levels.size(), 0u);
    advance(16ms);
    EXPECT_EQ(frame()->clock, 0.0f);
    advance(1ms);
    EXPECT_NEAR(frame()->clock, 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(frame()->levels.size(), ANALYSIS_BANDS);
    advance(34ms);
    EXPECT_NEAR(frame()->clock, 3.0f / 60.0f, 1e-4f);
    EXPECT_EQ(frame()->level_history.size(), 2u) << "one entry a step of 33 ms, not one a tick";

    // A second without the engine thread: one tick at once, then the rhythm restarts from there.
    m_clock.stall(1000ms);
    run();
    const float after_stall = frame()->clock;
    EXPECT_NEAR(after_stall, 1.051f, 1e-4f);
    EXPECT_EQ(frame()->level_history.size(), 3u);
    advance(16ms);
    EXPECT_EQ(frame()->clock, after_stall);
    advance(1ms);
    EXPECT_GT(frame()->clock, after_stall);
}

TEST_F(AudioLevelsTicker, feeds_by_what_the_player_plays) {
    struct Case {
        PlaybackStatus status;
        bool native;
        FeedKind feed;
    };
    const Case cases[] = {
        {PlaybackStatus::Playing, true, FeedKind::Live},    {PlaybackStatus::Playing, false, FeedKind::StandIn},
        {PlaybackStatus::Paused, true, FeedKind::Silent},   {PlaybackStatus::Loading, false, FeedKind::Silent},
        {PlaybackStatus::Stopped, false, FeedKind::Silent},
    };
    for (const Case& c : cases) {
        set_playing(c.native);
        store().status.set(c.status);
        const float travel = frame()->travel;
        advance(33ms);
        EXPECT_EQ(frame()->feed, c.feed) << static_cast<int>(c.status) << c.native;
        EXPECT_EQ(frame()->travel > travel, c.status == PlaybackStatus::Playing);
    }
}

TEST_F(AudioLevelsTicker, stops_with_its_page) {
    advance(33ms);
    const SharedFrame last = frame();
    m_page.dispose();
    advance(1000ms);
    // The signal went with the page; nothing ran that could have replaced the frame it held.
    EXPECT_FALSE(m_frame.is_alive());
    EXPECT_EQ(last.use_count(), 1);
}

}  // namespace
}  // namespace tolvex::pages::visuals
