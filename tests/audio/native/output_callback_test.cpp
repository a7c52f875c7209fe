// The device callback's bookkeeping, driven without a device: the end rule, the flush after a seek,
// and the playhead it publishes.

#include "audio/native/output_callback.h"

#include "audio/native/audio_shared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace tolvex::audio {
namespace {

// Calls output_callback directly on the test's own thread, so whatever it changed in the shared
// state can be checked as soon as run() returns.
class Callback : public ::testing::Test {
protected:
    Callback() : shared(AudioSettings{}, DeckParams{}, nullptr), context(shared, 48000, 48000, 2) {
        shared.ring.allocate(48000);
        shared.source_rate.store(48000);
    }

    void feed(std::size_t frames) {
        ASSERT_EQ(shared.ring.try_push(std::vector<StereoFrame>(frames, StereoFrame{0.1f, 0.1f})), frames);
    }

    // The buffer holds two floats a frame, to match the two channels given to the context.
    void run(std::size_t frames = 256) {
        std::vector<float> buffer(frames * 2);
        output_callback(context, buffer);
    }

    // Declared before the context, which takes it in its constructor: members are built in this
    // order.
    AudioShared shared;
    OutputCallbackContext context;
};

struct EndCase {
    const char* name;
    bool finished;
    bool frames_left;
    bool seek_pending;
    bool seek_in_progress;
    bool playing;
    bool ends;
};

class EndRule : public Callback, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndRule, declares_the_end_only_when_everything_has_played) {
    const EndCase& c = GetParam();
    // Fewer frames than the 256 of one run, so the ring is empty afterwards and only frames_left
    // decides whether the second run finds sound.
    feed(100);
    run();  // plays the 100 frames
    if (c.frames_left)
        feed(1000);
    shared.finished_flag.store(c.finished);
    shared.play_flag.store(c.playing);
    if (c.seek_pending)
        shared.seek_request = 100;
    shared.seek_in_progress.store(c.seek_in_progress);
    run();
    EXPECT_EQ(shared.ended_flag.load(), c.ends);
    // The end also clears the play flag. Without an end the flag stays as the case set it.
    EXPECT_EQ(shared.play_flag.load(), c.playing && !c.ends);
}

// The first row meets every condition for the end; each later row changes just one of them, so a
// failure names the condition that was missed.
INSTANTIATE_TEST_SUITE_P(
    Callback, EndRule,
    ::testing::Values(EndCase{"all_played_ends", true, false, false, false, true, true},
                      EndCase{"decoder_still_working", false, false, false, false, true, false},
                      EndCase{"frames_still_in_the_ring", true, true, false, false, true, false},
                      EndCase{"a_pending_seek_keeps_the_item", true, false, true, false, true, false},
                      EndCase{"a_seek_under_way_keeps_the_item", true, false, false, true, true, false},
                      EndCase{"paused_never_ends", true, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Callback, a_seek_asked_after_the_end_undoes_it_and_leaves_the_item_paused) {
    shared.finished_flag.store(true);
    run();
    ASSERT_TRUE(shared.ended_flag.load());
    // The caller's seek, as NativeEngine::seek_to() makes it.
    {
        std::lock_guard lock(shared.seek_lock);
        shared.seek_request = 500;
    }
    shared.seek_counter.fetch_add(1);
    shared.ended_flag.store(false);
    // The decoder still counts as finished and the ring is still empty here. The request still
    // pending and the play flag cleared by the first end each keep the end from being declared
    // again.
    run();
    EXPECT_FALSE(shared.ended_flag.load());
    EXPECT_FALSE(shared.play_flag.load());
}

TEST_F(Callback, counts_the_frames_it_plays_and_restarts_the_count_at_a_flush) {
    feed(1000);
    run(256);
    EXPECT_EQ(shared.consumed_frames.load(), 256u);
    // 256 * 1000 / 48000 is 5.33, cut to 5.
    EXPECT_EQ(shared.position_ms(), 5u);  // 256 frames at 48 kHz

    // The decoder seeked to frame 96000 (2 s): stale frames are skipped, the count starts there.
    shared.ring.flush(96000);
    feed(500);
    // The 744 old frames left in the ring count neither as played nor as readable: 100 of the 500
    // new ones play and 400 stay. Frame 96100 is at 2002.08 ms.
    run(100);
    EXPECT_EQ(shared.consumed_frames.load(), 96000u + 100u);
    EXPECT_EQ(shared.ring.readable(), 400u);
    EXPECT_EQ(shared.position_ms(), 2002u);
}

TEST_F(Callback, picks_up_new_settings_and_deck_values_by_their_generations) {
    feed(1000);
    run();
    EXPECT_NEAR(context.stage.left_gain(), std::pow(0.8f, 1.6f), 1e-6);
    {
        std::lock_guard lock(shared.settings_lock);
        shared.settings.volume = 0.5f;
        shared.settings.balance = 1.0f;
    }
    // Raised only after the values are written, so a callback that sees the new generation finds
    // the new values too.
    shared.settings_generation.fetch_add(1);
    {
        std::lock_guard lock(shared.deck_lock);
        shared.deck.filter = -0.5f;
    }
    shared.deck_generation.fetch_add(1);
    run();
    // Half volume alone would leave a gain of about 0.33; the balance fully to the right brings
    // the left side to exactly zero.
    EXPECT_EQ(context.stage.left_gain(), 0.0f);
    EXPECT_TRUE(context.stage.filter_on());
}

TEST_F(Callback, a_held_lock_only_delays_the_new_settings) {
    feed(1000);
    run();
    std::unique_lock held(shared.settings_lock);
    shared.settings.volume = 0.0f;
    shared.settings_generation.fetch_add(1);
    run();  // does not wait for the lock
    EXPECT_GT(context.stage.left_gain(), 0.0f);
    held.unlock();
    // The generation is not raised again, so the run that could not take the lock must not have
    // marked it as seen, or the new volume would be lost.
    run();
    EXPECT_EQ(context.stage.left_gain(), 0.0f);
}

}  // namespace
}  // namespace tolvex::audio
