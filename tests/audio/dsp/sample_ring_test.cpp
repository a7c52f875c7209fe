/*
 * Checks the frame queue between a producer, which pushes and flushes, and a consumer, which reads
 * through a Reader and picks up flushes. Most tests play both sides on one thread to fix the exact
 * order of calls; the last one runs them on two threads. Every frame carries its own number, so a
 * lost, doubled or reordered frame shows in the values read.
 */
#include "audio/dsp/sample_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace tolvex::audio {
namespace {

// The right side is the negated left, so a frame put together from two different ones can be told.
// Floats hold whole numbers exactly up to 2^24, far above the counts used here.
std::vector<StereoFrame> counting_frames(std::size_t first, std::size_t count) {
    std::vector<StereoFrame> frames;
    for (std::size_t i = 0; i < count; ++i)
        frames.push_back({static_cast<float>(first + i), -static_cast<float>(first + i)});
    return frames;
}

// Reads through one Reader until it runs dry, then hands it back with end_read, which is what
// makes the room free for the next push.
std::vector<float> drain(SampleRing& ring) {
    std::vector<float> lefts;
    SampleRing::Reader reader = ring.begin_read();
    StereoFrame frame;
    while (reader.take(frame))
        lefts.push_back(frame.left);
    ring.end_read(reader);
    return lefts;
}

TEST(SampleRing, rounds_its_room_up_to_a_power_of_two) {
    SampleRing ring;
    ring.allocate(5);
    EXPECT_EQ(ring.capacity(), 8u);
}

TEST(SampleRing, an_empty_ring_gives_nothing) {
    SampleRing ring;
    ring.allocate(8);
    EXPECT_EQ(ring.readable(), 0u);
    EXPECT_TRUE(drain(ring).empty());
}

TEST(SampleRing, a_full_ring_takes_only_what_fits) {
    SampleRing ring;
    ring.allocate(8);
    EXPECT_EQ(ring.try_push(counting_frames(0, 6)), 6u);
    // Six of eight places are taken, so only the first two frames of this push go in. All eight
    // places can be used; none is kept empty to tell full from empty.
    EXPECT_EQ(ring.try_push(counting_frames(6, 6)), 2u);
    EXPECT_EQ(ring.try_push(counting_frames(8, 1)), 0u);
    EXPECT_EQ(ring.producer_size(), 8u);
    EXPECT_EQ(drain(ring), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SampleRing, keeps_order_across_many_wrap_arounds) {
    SampleRing ring;
    ring.allocate(8);
    std::size_t next_in = 0;
    float next_out = 0;
    for (int round = 0; round < 50; ++round) {
        // Each drain empties the ring, so all five frames fit every round. As 5 does not divide 8,
        // the wrap falls at a different place in the batch from round to round.
        next_in += ring.try_push(counting_frames(next_in, 5));
        for (float value : drain(ring))
            ASSERT_EQ(value, next_out++);
    }
    EXPECT_EQ(next_out, 250);
}

TEST(SampleRing, a_flush_skips_the_stale_frames_and_names_the_new_position) {
    SampleRing ring;
    ring.allocate(16);
    ASSERT_EQ(ring.try_push(counting_frames(0, 4)), 4u);
    ring.flush(1000);
    // The producer sees the flush at once, before the consumer has picked it up with take_flush.
    EXPECT_EQ(ring.producer_size(), 0u);  // the stale frames no longer count as audio ahead
    ASSERT_EQ(ring.try_push(counting_frames(100, 3)), 3u);
    EXPECT_EQ(ring.producer_size(), 3u);

    EXPECT_EQ(ring.take_flush(), std::optional<std::uint64_t>(1000));
    EXPECT_EQ(ring.take_flush(), std::nullopt);  // applied once
    EXPECT_EQ(drain(ring), (std::vector<float>{100, 101, 102}));
}

TEST(SampleRing, a_flush_applied_late_counts_the_new_frames_already_read) {
    SampleRing ring;
    ring.allocate(16);
    ASSERT_EQ(ring.try_push(counting_frames(0, 2)), 2u);
    ring.flush(500);
    ASSERT_EQ(ring.try_push(counting_frames(10, 3)), 3u);
    // The consumer reads on before it looks at the flush: two stale frames, then one new one.
    SampleRing::Reader reader = ring.begin_read();
    StereoFrame frame;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(reader.take(frame));
    ring.end_read(reader);
    // The flush set position 500 for the first new frame. Of the three frames read only one was
    // new, so the next frame to read stands at 501; the two stale ones do not count.
    EXPECT_EQ(ring.take_flush(), std::optional<std::uint64_t>(501));
    EXPECT_EQ(drain(ring), (std::vector<float>{11, 12}));
}

TEST(SampleRing, two_threads_pass_every_frame_once_in_order) {
    SampleRing ring;
    ring.allocate(64);
    constexpr std::size_t TOTAL = 200000;
    std::thread producer([&ring] {
        std::size_t sent = 0;
        while (sent < TOTAL)
            sent += ring.try_push(counting_frames(sent, std::min<std::size_t>(37, TOTAL - sent)));
    });
    double sum = 0;
    std::size_t received = 0;
    // Order is noted here and asserted only after the join: leaving the test early would destroy a
    // joinable thread, which ends the program.
    bool in_order = true;
    while (received < TOTAL) {
        SampleRing::Reader reader = ring.begin_read();
        StereoFrame frame;
        while (reader.take(frame)) {
            in_order = in_order && frame.left == static_cast<float>(received) && frame.right == -frame.left;
            sum += frame.left;
            ++received;
        }
        ring.end_read(reader);
    }
    producer.join();
    EXPECT_TRUE(in_order);
    // The sum, about 2 x 10^10, is far below 2^53, so a double holds it exactly.
    EXPECT_EQ(sum, static_cast<double>(TOTAL) * (TOTAL - 1) / 2);
}

}  // namespace
}  // namespace tolvex::audio
