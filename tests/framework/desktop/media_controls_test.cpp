// What MediaControls hands to the system's media controls, against the recording fake and a clock
// moved by hand: nothing for an equal record with steady playback, a new identity for a new item, a
// seek only for a jump within one item, and the live position between publishes.

#include "framework/desktop/media_controls.h"

#include "engine_test.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace framework::desktop;

// Builds one sample record, feeds it through a MediaControls with a recording fake behind it, and
// checks the states and change flags the fake collected. Tests of timing move now_ms by hand
// between publishes, so the gap between a reported position and the one the clock predicts is
// exact. Positions go in as milliseconds and come out as microseconds, while a record's duration
// is in seconds. The fake's list grows only when something is handed over, so its size is how a
// test shows silence. The last three tests leave the controls out and work on MediaCommandQueue
// alone.
NowPlaying track(bool playing = true) {
    NowPlaying record;
    record.title = "So What";
    record.artist = "Miles Davis";
    record.album = "Kind of Blue";
    record.duration = 562.0;
    record.playing = playing;
    record.stopped = false;
    return record;
}

class MediaControlsTest : public tolvex::testing::EngineThreadTest {
protected:
    // Members are built in the order written: the fake is constructed from the queue, and the
    // controls take the fake and read now_ms.
    MediaCommandQueue queue;
    std::shared_ptr<FakeMediaControlsBackend> fake = std::make_shared<FakeMediaControlsBackend>(queue);
    double now_ms = 1000;
    MediaControls controls{fake, [this] { return now_ms; }};

    // Needs at least one publish, since back() on an empty list is undefined. An old entry answers
    // just as readily, so a test that expects a new one checks the size too.
    MediaChanges last_changes() const { return fake->published().back().changes; }
};

TEST_F(MediaControlsTest, the_first_publish_shows_everything_with_a_new_item) {
    controls.publish(track(), 42'000);
    ASSERT_EQ(fake->published().size(), 1u);
    // With no earlier state to compare, three groups are flagged at once. Starting at 42 s is not
    // a jump, so Seeked stays out.
    EXPECT_EQ(last_changes(), MediaChange::Metadata | MediaChange::Playback | MediaChange::Capabilities);
    const MediaSessionState& state = fake->published().back().state;
    EXPECT_TRUE(state.has_item());
    EXPECT_EQ(state.playback, PlaybackState::Playing);
    EXPECT_EQ(state.position_us, 42'000'000);
    EXPECT_EQ(state.duration_us(), 562'000'000);
    EXPECT_TRUE(state.capabilities.can_seek);
}

TEST_F(MediaControlsTest, the_same_record_with_steady_playback_hands_over_nothing) {
    controls.publish(track(), 42'000);
    // From 42'000 the clock predicts 43'000, then 43'250 after another 250 ms. The first report
    // matches and the second is 900 ms ahead, which is still taken as steady playback.
    now_ms += 1000;
    controls.publish(track(), 43'000);
    now_ms += 250;
    controls.publish(track(), 43'250 + 900);  // drift below the threshold
    EXPECT_EQ(fake->published().size(), 1u);
}

TEST_F(MediaControlsTest, a_jump_within_the_item_is_a_seek_and_nothing_else) {
    controls.publish(track(), 42'000);
    now_ms += 1000;
    // The prediction is 43'000, so this report is 57 s away. The record itself is equal, which
    // leaves Seeked as the only flag.
    controls.publish(track(), 100'000);
    ASSERT_EQ(fake->published().size(), 2u);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Seeked));
    EXPECT_EQ(fake->published().back().state.position_us, 100'000'000);
}

TEST_F(MediaControlsTest, a_seek_the_program_made_is_one_seek_however_short) {
    controls.publish(track(), 42'000);
    now_ms += 1000;
    // seeked() states the jump outright instead of leaving it to be inferred from drift, so a
    // distance close to the 900 ms that publish() lets pass is still handed over.
    controls.seeked(track(), 44'000);  // 1 s ahead of where playback was
    ASSERT_EQ(fake->published().size(), 2u);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Seeked));
    EXPECT_EQ(fake->published().back().state.position_us, 44'000'000);
    // The position reported next, where the seek put it, is no second seek.
    now_ms += 100;
    // The seek also moved the base of the prediction: 44'000 plus 100 ms is 44'100, no drift at
    // all. From the old base the report would be 1000 ms ahead.
    controls.publish(track(), 44'100);
    EXPECT_EQ(fake->published().size(), 2u);
    // Nothing is open while stopped: no seek to tell.
    NowPlaying stopped = track(false);
    stopped.stopped = true;
    controls.publish(stopped, 0);
    // Taken after the stopped record went out, so the loop sees only what seeked() adds. Other
    // changes may appear there; Seeked may not.
    const std::size_t before = fake->published().size();
    controls.seeked(stopped, 5'000);
    for (std::size_t i = before; i < fake->published().size(); ++i)
        EXPECT_FALSE(has_change(fake->published()[i].changes, MediaChange::Seeked));
}

TEST_F(MediaControlsTest, pausing_changes_the_status_and_a_paused_position_stays_put) {
    controls.publish(track(), 42'000);
    now_ms += 500;
    controls.publish(track(false), 42'500);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Playback));
    // Were the prediction to run on while paused, it would read 52'500'000 here, and the equal
    // report that follows would look like a jump back of 10 s.
    now_ms += 10'000;
    EXPECT_EQ(fake->read_position_us(), 42'500'000);
    controls.publish(track(false), 42'500);
    EXPECT_EQ(fake->published().size(), 2u) << "a paused position that does not move is not a seek";
    // With the prediction standing still, the drift is the plain difference: 44'500 less 42'500 is
    // 2000 ms, enough for a seek.
    controls.publish(track(false), 44'500);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Seeked));
}

TEST_F(MediaControlsTest, a_new_item_gets_a_new_identity_and_no_seek) {
    controls.publish(track(), 200'000);
    const auto first_serial = fake->published().back().state.item_serial;
    NowPlaying next = track();
    next.title = "Freddie Freeloader";
    // Falling from 200'000 to 0 would be a seek within one item. The changed title makes it
    // another item, so only Metadata is flagged.
    controls.publish(next, 0);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Metadata));
    EXPECT_GT(fake->published().back().state.item_serial, first_serial);
}

TEST_F(MediaControlsTest, no_item_means_no_identity_and_nothing_to_play_or_seek) {
    controls.publish(track(), 1000);
    controls.publish(NowPlaying{}, 0);
    const MediaSessionState& state = fake->published().back().state;
    EXPECT_FALSE(state.has_item());
    EXPECT_EQ(state.playback, PlaybackState::Stopped);
    EXPECT_FALSE(state.capabilities.can_play);
    EXPECT_FALSE(state.capabilities.can_seek);
    EXPECT_TRUE(state.capabilities.can_go_next);
}

TEST_F(MediaControlsTest, an_unknown_duration_cannot_seek) {
    NowPlaying live = track();
    live.duration = 0;
    controls.publish(live, 5000);
    EXPECT_FALSE(fake->published().back().state.capabilities.can_seek);
}

TEST_F(MediaControlsTest, the_live_position_follows_the_clock_while_playing_within_the_item) {
    controls.publish(track(), 42'000);
    now_ms += 2'500;
    EXPECT_EQ(fake->read_position_us(), 44'500'000);
    // The clock alone would now give 1044.5 s, so the reading is capped at the duration of 562 s.
    now_ms += 1'000'000;
    EXPECT_EQ(fake->read_position_us(), 562'000'000);
}

struct ArtCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string_view name;
    std::string address;
    std::string shown;
};

// An empty third column means the address is withheld. The refused rows differ in kind: a script
// scheme, a bare relative name, and a file address that names a host. An absolute path is accepted
// but rewritten as a file address, its space escaped to %20.
const ArtCase ART_CASES[] = {
    {"web_cover", "https://covers.example.org/a.jpg", "https://covers.example.org/a.jpg"},
    {"local_cover", "file:///home/me/.local/share/tolvex/Covers/a.jpg",
     "file:///home/me/.local/share/tolvex/Covers/a.jpg"},
    {"script_address", "javascript:alert(1)", ""},
    {"relative_name", "cover.jpg", ""},
    {"remote_file_share", "file://server/a.jpg", ""},
    {"kept_cover_path", "/home/me/.local/share/tolvex/Covers/0a1b 2c.img",
     "file:///home/me/.local/share/tolvex/Covers/0a1b%202c.img"},
};

class MediaArt : public MediaControlsTest, public ::testing::WithParamInterface<ArtCase> {};

TEST_P(MediaArt, only_web_and_local_covers_are_handed_on) {
    NowPlaying record = track();
    record.art_url = GetParam().address;
    controls.publish(record, 0);
    EXPECT_EQ(fake->published().back().state.now_playing.art_url, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(MediaControls, MediaArt, ::testing::ValuesIn(ART_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaControlsTest, volume_changes_are_handed_over_once_and_clamped) {
    controls.set_volume(0.5);
    controls.set_volume(0.5);
    // The repeated 0.5 is dropped and 7 is capped to 1.0, so three calls leave two entries.
    controls.set_volume(7);
    ASSERT_EQ(fake->published().size(), 2u);
    EXPECT_EQ(fake->published().back().state.volume, 1.0);
    EXPECT_EQ(last_changes(), static_cast<MediaChanges>(MediaChange::Volume));
}

TEST_F(MediaControlsTest, unreachable_controls_are_never_called) {
    fake->set_available(false);
    controls.publish(track(), 0);
    EXPECT_TRUE(fake->published().empty());
}

// -- The command queue.

TEST(MediaCommandQueue, drains_in_order_and_leaves_it_empty) {
    MediaCommandQueue queue;
    ASSERT_TRUE(queue.push({MediaCommandKind::Play, 0}));
    ASSERT_TRUE(queue.push({MediaCommandKind::Next, 0}));
    ASSERT_TRUE(queue.push({MediaCommandKind::SeekTo, 12.5}));
    EXPECT_EQ(queue.drain(),
              (std::vector<MediaCommand>{
                  {MediaCommandKind::Play, 0}, {MediaCommandKind::Next, 0}, {MediaCommandKind::SeekTo, 12.5}}));
    EXPECT_TRUE(queue.drain().empty());
}

TEST(MediaCommandQueue, a_full_queue_drops_new_commands) {
    MediaCommandQueue queue;
    for (std::size_t i = 0; i < MediaCommandQueue::MAX_WAITING; ++i)
        ASSERT_TRUE(queue.push({MediaCommandKind::Toggle, 0}));
    EXPECT_FALSE(queue.push({MediaCommandKind::Stop, 0}));
    // The refused Stop has not pushed out an older command. Draining then makes room for the next
    // push.
    EXPECT_EQ(queue.drain().size(), MediaCommandQueue::MAX_WAITING);
    EXPECT_TRUE(queue.push({MediaCommandKind::Stop, 0}));
}

TEST(MediaCommandQueue, commands_from_two_threads_all_arrive_each_in_its_order) {
    MediaCommandQueue queue;
    constexpr int PER_THREAD = 100;
    auto produce = [&](MediaCommandKind kind) {
        for (int i = 0; i < PER_THREAD; ++i) {
            // A full queue refuses the push, so the same value is tried again. Value i + 1 is not
            // offered before i is in, which keeps each thread's order.
            while (!queue.push({kind, static_cast<double>(i)}))
                std::this_thread::yield();
        }
    };
    std::thread first(produce, MediaCommandKind::SeekTo);
    std::thread second(produce, MediaCommandKind::SeekBy);
    std::vector<MediaCommand> received;
    // Draining has to go on while the producers run. Joining first would hang if their 200
    // commands were more than the queue holds, as both would wait for room.
    while (received.size() < 2 * PER_THREAD) {
        for (const auto& command : queue.drain())
            received.push_back(command);
    }
    first.join();
    second.join();
    double next_to = 0;
    double next_by = 0;
    for (const auto& command : received) {
        // The threads may interleave freely, so each kind has its own counter. SeekTo 0, SeekBy 0,
        // SeekTo 1 passes; a lost, repeated or swapped value breaks its own sequence.
        double& next = command.kind == MediaCommandKind::SeekTo ? next_to : next_by;
        EXPECT_EQ(command.value, next);
        next += 1;
    }
    EXPECT_EQ(next_to, PER_THREAD);
    EXPECT_EQ(next_by, PER_THREAD);
}

}  // namespace
