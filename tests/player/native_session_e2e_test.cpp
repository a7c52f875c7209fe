// One item end to end through the real native engine: a generated one-second FLAC plays on SDL's dummy
// driver, the session reports playing with the file's format, and at the end the queue stops (repeat
// off, last item). The session's clock is the fake one, moved in step with real time.

#include "audio/audio_fixtures.h"
#include "audio/ogg_pages.h"
#include "audio/native/engine_slot.h"
#include "audio/wild_files.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "library/local_source.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "player/host/session_driver.h"
#include "player/session/session_support.h"
#include "player/store/pending_state.h"
#include "player/store/player_actions.h"
#include "player_fixture.h"
#include "support/temp_folder.h"

#include <chrono>
#include <thread>

namespace tolvex::player {
namespace {

using namespace std::chrono_literals;

class NativeEndToEnd : public testing::PlayerTest {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        testing::PlayerTest::SetUp();
    }
    void TearDown() override {
        if (m_driver.is_alive())
            m_driver.dispose();
        audio::stop_native_engine();
        testing::PlayerTest::TearDown();
    }

    // Moves the session's clock a poll at a time, each poll when real time reaches it (the engine's
    // threads play in real time, so that is when the session has something new to read), until `done`
    // holds or 20 s of real time have gone.
    template <class Done>
    bool wait_until(Done done) {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        for (auto poll = std::chrono::steady_clock::now(); poll < limit; poll += NATIVE_POLL) {
            std::this_thread::sleep_until(poll);
            advance(NATIVE_POLL);
            m_statuses.push_back(status());
            if (done())
                return true;
        }
        return false;
    }

    tolvex::testing::TempFolder m_folder{"tolvex-player-e2e"};
    framework::reactive::Effect m_driver;
    std::vector<PlaybackStatus> m_statuses;
};

TEST_F(NativeEndToEnd, a_one_second_flac_plays_then_ends) {
    const auto file = audio::testing::make_audio(m_folder / "tone.flac", audio::testing::sine_input(440, 44'100, 1.0));
    Track track = testing::make_track("tone", "local", "file://" + file.string(), 1'000);
    start_with_queue({track});
    m_driver = create_session_driver();
    play();
    run();

    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Playing; }));
    const StreamInfo info = store().stream_info.get_untracked();
    EXPECT_TRUE(info.known);
    EXPECT_EQ(info.sample_rate, 44'100u);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"tone"}));

    // The end of the last item with repeat off stops the queue on that item.
    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Stopped; }));
    EXPECT_TRUE(m_toasts.seen.empty());
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(position(), 0u);
    EXPECT_GE(store().duration_ms.get_untracked().value_or(0), 990u);
    run();
    EXPECT_EQ(audio::registered_native_engine(), nullptr);
}

TEST_F(NativeEndToEnd, a_header_claiming_a_fifth_neither_limits_a_seek_nor_stays_the_duration) {
    const auto file = audio::testing::make_flac_claiming_a_fifth(m_folder.path());
    // The library read its length from the same header.
    const Track track = testing::make_track("short", "local", file.string(), 1'000);
    library::add_to_library({track});
    start_with_queue({track});
    m_driver = create_session_driver();
    play();
    run();
    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Playing; }));
    seek_to(2'500);
    EXPECT_EQ(position(), 2'500u);
    ASSERT_TRUE(wait_until([&] { return position() > 2'600; }));
    EXPECT_NEAR(static_cast<double>(store().duration_ms.get_untracked().value_or(0)), 5'000, 500);

    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Stopped; }));
    EXPECT_TRUE(m_toasts.seen.empty());
    EXPECT_NEAR(static_cast<double>(store().duration_ms.get_untracked().value_or(0)), 5'000, 500);
    // The decode has shown the length: seeks are held to it now.
    EXPECT_TRUE(duration_settled());
    // The queue item and the library keep the length that played, not the header's.
    ASSERT_EQ(store().queue.get_untracked().size(), 1u);
    EXPECT_NEAR(static_cast<double>(store().queue.get_untracked()[0].duration_ms.value_or(0)), 5'000, 500);
    ASSERT_EQ(library::read_library().size(), 1u);
    EXPECT_NEAR(static_cast<double>(library::read_library()[0].duration_ms.value_or(0)), 5'000, 500);
}

// An Ogg Vorbis file of 2 s whose last page claims 10 min: few enough packets for its bytes to hold, so
// the import and the engine believe it at first. The decode's end corrects it in every record of the
// track: the queue, the library and the folder scan's record, which the search and the next start read.
TEST_F(NativeEndToEnd, a_lying_last_granule_is_corrected_in_every_record) {
    const auto made = audio::testing::make_audio(m_folder / "made.ogg", audio::testing::sine_input(440, 44'100, 2.0),
                                                 {"-c:a", "libvorbis"});
    auto pages = audio::testing::pages_of(tolvex::testing::read_file(made));
    pages.back() = audio::testing::repaged(pages.back(), std::nullopt, std::int64_t{44'100} * 600);
    std::string bytes;
    for (const std::string& page : pages)
        bytes += page;
    const auto file = m_folder / "lying.ogg";
    tolvex::testing::write_file(file, bytes);
    const Track track = testing::make_track("lying", "local", file.string(), 600'000);
    library::add_to_library({track});
    library::local_found_signal().found.set({track});
    start_with_queue({track});
    m_driver = create_session_driver();
    play();
    run();
    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Playing; }));
    EXPECT_NEAR(static_cast<double>(store().duration_ms.get_untracked().value_or(0)), 600'000, 1'000);
    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Stopped; }));

    const auto near_two_seconds = [](const std::vector<Track>& tracks) {
        return tracks.size() == 1 && tracks[0].duration_ms && *tracks[0].duration_ms > 1'800 &&
               *tracks[0].duration_ms < 2'200;
    };
    EXPECT_TRUE(near_two_seconds(store().queue.get_untracked()));
    EXPECT_TRUE(near_two_seconds(library::read_library()));
    EXPECT_TRUE(near_two_seconds(library::local_found_signal().found.get_untracked()));
    const auto stored = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(near_two_seconds(*stored));
}

TEST_F(NativeEndToEnd, a_file_that_is_not_audio_fails_with_the_engines_reason) {
    tolvex::testing::write_file(m_folder / "noise.flac", "this is not a flac file at all");
    start_with_queue({testing::make_track("bad", "local", (m_folder / "noise.flac").string())});
    m_driver = create_session_driver();
    play();
    run();
    ASSERT_TRUE(wait_until([&] { return status() == PlaybackStatus::Stopped; }));
    ASSERT_EQ(m_toasts.seen.size(), 1u);
    EXPECT_TRUE(m_toasts.seen[0].text.starts_with("Playback failed: ")) << m_toasts.seen[0].text;
    EXPECT_TRUE(recorded_plays().empty());
}

}  // namespace
}  // namespace tolvex::player
