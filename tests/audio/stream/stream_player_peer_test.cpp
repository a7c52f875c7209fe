// The FFmpeg stream player against a loopback HTTP server: live MP3 and Ogg streams with ICY
// metadata play, pause and resume, report their titles; a finite file reports its length, seeks and
// ends; a missing stream, a dropped connection, a closed port and a silent server end in an error,
// and unloading never waits for the network.

#include "audio/stream/stream_thread_yard.h"
#include "audio/stream/stream_worker.h"
#include "audio/wild_files.h"
#include "stream_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

using namespace std::chrono_literals;
using test_support::stream_fixtures;
using test_support::StreamFixtures;
using test_support::StreamPlayerTest;
using tolvex::testing::StreamRoute;

std::uint64_t position_ms(const StreamEvent& event) {
    return event.position.to_ms();
}

struct LiveCase {
    std::string_view name;
    const std::string StreamFixtures::*body;
    std::string content_type;
};

const LiveCase LIVE_CASES[] = {
    {"mp3", &StreamFixtures::stream_mp3, "audio/mpeg"},
    {"ogg", &StreamFixtures::stream_ogg, "application/ogg"},
};

class LiveStream : public StreamPlayerTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveStream, plays_pauses_resumes_and_reports_its_titles) {
    const LiveCase& c = GetParam();
    StreamRoute route;
    route.body = stream_fixtures().*c.body;
    route.content_type = c.content_type;
    route.body_seconds = StreamFixtures::STREAM_SECONDS;
    route.icy_metaint = 8000;
    route.titles = {"Loopback Artist - First Song", "Loopback Artist - Caf\xc3\xa9 Song"};
    server.route("/live", route);

    FfmpegStreamPlayer player;
    player.load({server.address("/live"), 0.5f, 1.0f});
    player.play();

    // 1. Open: a live stream has no duration and cannot seek; then the sound starts.
    const auto opened = wait_for(player, StreamEventKind::DurationKnown);
    ASSERT_TRUE(opened) << ::testing::PrintToString(kinds());
    EXPECT_EQ(opened->duration, std::nullopt);
    EXPECT_FALSE(opened->seekable);
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started)) << ::testing::PrintToString(kinds());
    EXPECT_EQ(server.requests().front(), "GET /live icy=1");

    // 2. The position advances while it plays.
    ASSERT_TRUE(run_until(player, [&] { return last_time_update() && position_ms(*last_time_update()) >= 600; }));

    // 3. Both titles come, in order, as the server sends them.
    std::vector<std::string> titles;
    ASSERT_TRUE(run_until(player, [&] {
        titles.clear();
        for (const auto& event : events) {
            if (event.kind == StreamEventKind::Title && (titles.empty() || titles.back() != event.text))
                titles.push_back(event.text);
        }
        return titles.size() >= 2;
    })) << ::testing::PrintToString(titles);
    EXPECT_EQ(titles[0], "Loopback Artist - First Song");
    EXPECT_EQ(titles[1], "Loopback Artist - Caf\xc3\xa9 Song");

    // 4. Paused, the position holds: at most one more time update, with where the sound stopped.
    player.pause();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Paused));
    const std::size_t paused_at = events.size();
    run_for(player, 1'000ms);
    int updates_while_paused = 0;
    for (std::size_t i = paused_at; i < events.size(); ++i) {
        updates_while_paused += events[i].kind == StreamEventKind::TimeUpdate ? 1 : 0;
        EXPECT_NE(events[i].kind, StreamEventKind::Started);
    }
    EXPECT_LE(updates_while_paused, 1);
    const std::uint64_t held = position_ms(*last_time_update());
    player.play();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started));
    ASSERT_TRUE(run_until(player, [&] { return position_ms(*last_time_update()) >= held + 300; }));

    // 5. Nothing went wrong on the way; unloading closes the events and the thread ends.
    EXPECT_FALSE(has_event(StreamEventKind::Error)) << ::testing::PrintToString(kinds());
    EXPECT_EQ(kinds().front(), "duration_known");
    player.unload();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
    EXPECT_TRUE(stream_threads_end());
}

INSTANTIATE_TEST_SUITE_P(Media, LiveStream, ::testing::ValuesIn(LIVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using FileStream = StreamPlayerTest;

TEST_F(FileStream, reports_its_length_seeks_and_ends) {
    StreamRoute route;
    route.kind = StreamRoute::Kind::File;
    route.body = stream_fixtures().file_mp3;
    server.route("/file.mp3", route);

    FfmpegStreamPlayer player;
    player.load({server.address("/file.mp3"), 0.5f, 1.0f});
    player.play();
    const auto opened = wait_for(player, StreamEventKind::DurationKnown);
    ASSERT_TRUE(opened && opened->duration) << ::testing::PrintToString(kinds());
    EXPECT_NEAR(static_cast<double>(opened->duration->to_ms()), StreamFixtures::FILE_SECONDS * 1000, 100);
    EXPECT_TRUE(opened->seekable);
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started));

    player.seek(MediaTime::from_ms(2'000));
    ASSERT_TRUE(run_until(player, [&] { return last_time_update() && position_ms(*last_time_update()) >= 2'000; }));
    EXPECT_EQ(last_time_update()->duration, opened->duration);

    ASSERT_TRUE(wait_for(player, StreamEventKind::Ended)) << ::testing::PrintToString(kinds());
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
    EXPECT_EQ(kinds().back(), "closed");
    EXPECT_EQ(kinds()[kinds().size() - 2], "ended");
    EXPECT_FALSE(has_event(StreamEventKind::Error));
    EXPECT_TRUE(stream_threads_end());
}

TEST_F(FileStream, a_seek_goes_past_a_header_that_claims_too_little) {
    // 5 s of FLAC whose header says 1 s.
    tolvex::testing::TempFolder folder("tolvex-stream-claim");
    StreamRoute route;
    route.kind = StreamRoute::Kind::File;
    route.body = tolvex::testing::read_file(testing::make_flac_claiming_a_fifth(folder.path()));
    route.content_type = "audio/flac";
    server.route("/short.flac", route);

    FfmpegStreamPlayer player;
    player.load({server.address("/short.flac"), 0.5f, 1.0f});
    player.play();
    const auto opened = wait_for(player, StreamEventKind::DurationKnown);
    ASSERT_TRUE(opened && opened->duration && opened->seekable) << ::testing::PrintToString(kinds());
    EXPECT_LT(opened->duration->to_ms(), 1'500u);
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started));
    player.pause();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Paused));
    player.seek(MediaTime::from_ms(3'000));
    player.play();
    const std::size_t resumed_at = events.size();
    ASSERT_TRUE(run_until(player, [&] { return last_time_update() && position_ms(*last_time_update()) >= 3'400; }));
    // From the seek on, the sound plays from 3 s: no time before it is reported.
    for (std::size_t i = resumed_at; i < events.size(); ++i) {
        if (events[i].kind == StreamEventKind::TimeUpdate)
            EXPECT_GE(position_ms(events[i]), 3'000u);
    }
    ASSERT_TRUE(wait_for(player, StreamEventKind::Ended)) << ::testing::PrintToString(kinds());
    EXPECT_FALSE(has_event(StreamEventKind::Error));
}

struct FailureCase {
    std::string_view name;
    int status;                          // an error status, or 0 for a live stream ...
    std::size_t drop_after;              // ... that the server drops after this many bytes
    std::string expected_error;          // the start of the error's text
    std::vector<StreamErrorKind> kinds;  // the error's kind is one of them
};

const FailureCase FAILURE_CASES[] = {
    {"not_found", 404, 0, "Server returned 404 Not Found", {StreamErrorKind::NotFound}},
    {"server_error", 503, 0, "Server returned 5XX", {StreamErrorKind::ServerFault}},
    {"dropped_while_playing", 0, 24'000, "the connection was lost", {StreamErrorKind::Lost}},
    // The server is gone after the drop: what is left to tell depends on where the drop caught FFmpeg.
    {"dropped_before_any_audio",
     0,
     1,
     "",
     {StreamErrorKind::Lost, StreamErrorKind::Unreachable, StreamErrorKind::NotAudio}},
};

class StreamFailure : public StreamPlayerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StreamFailure, ends_in_one_error_then_closes) {
    const FailureCase& c = GetParam();
    StreamRoute route;
    if (c.status != 0) {
        route.kind = StreamRoute::Kind::Status;
        route.status = c.status;
    } else {
        route.body = stream_fixtures().stream_mp3;
        route.body_seconds = StreamFixtures::STREAM_SECONDS;
        route.drop_after_bytes = c.drop_after;
    }
    server.route("/stream", route);
    FfmpegStreamPlayer player;
    player.load({server.address("/stream"), 0.5f, 1.0f});
    player.play();
    const auto error = wait_for(player, StreamEventKind::Error);
    ASSERT_TRUE(error) << ::testing::PrintToString(kinds());
    EXPECT_TRUE(error->text.starts_with(c.expected_error)) << error->text;
    EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), error->error_kind), c.kinds.end())
        << stream_error_kind_name(error->error_kind);
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
    const std::vector<std::string> all = kinds();
    EXPECT_EQ(all.back(), "closed");
    EXPECT_EQ(std::count(all.begin(), all.end(), "error"), 1);
    EXPECT_TRUE(stream_threads_end());
}

INSTANTIATE_TEST_SUITE_P(Media, StreamFailure, ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure that may pass is met by opening the address again; one that stays is told at once.
struct OpenAgainCase {
    std::string_view name;
    int status;
    bool plays;
    std::size_t requests;  // the ones the server saw when the stream played or failed
    StreamErrorKind kind;  // of the failure, when it failed
};

const OpenAgainCase OPEN_AGAIN_CASES[] = {
    {"a_server_fault_twice_then_sound", 503, true, STREAM_OPEN_ATTEMPTS, StreamErrorKind::ServerFault},
    {"nothing_there", 404, false, 1, StreamErrorKind::NotFound},
    {"forbidden", 403, false, 1, StreamErrorKind::Refused},
};

class StreamOpenedAgain : public StreamPlayerTest, public ::testing::WithParamInterface<OpenAgainCase> {};

TEST_P(StreamOpenedAgain, as_its_first_failure_asks) {
    const OpenAgainCase& c = GetParam();
    StreamRoute route;
    route.body = stream_fixtures().stream_mp3;
    route.body_seconds = StreamFixtures::STREAM_SECONDS;
    route.status = c.status;
    route.failures = STREAM_OPEN_ATTEMPTS - 1;
    server.route("/live", route);
    FfmpegStreamOptions options;
    options.timeouts.retry_pause = std::chrono::milliseconds(50);
    FfmpegStreamPlayer player(options);
    player.load({server.address("/live"), 0.5f, 1.0f});
    player.play();
    if (c.plays) {
        ASSERT_TRUE(wait_for(player, StreamEventKind::Started)) << ::testing::PrintToString(kinds());
        EXPECT_FALSE(has_event(StreamEventKind::Error));
    } else {
        const auto error = wait_for(player, StreamEventKind::Error);
        ASSERT_TRUE(error) << ::testing::PrintToString(kinds());
        EXPECT_EQ(error->error_kind, c.kind) << error->text;
    }
    EXPECT_EQ(server.requests().size(), c.requests);
    player.unload();
}

INSTANTIATE_TEST_SUITE_P(Media, StreamOpenedAgain, ::testing::ValuesIn(OPEN_AGAIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamFailure, a_closed_port_is_refused) {
    tolvex::testing::StreamServer gone;
    const std::string address = gone.address("/live");
    gone.stop_listening();
    FfmpegStreamPlayer player;
    player.load({address, 0.5f, 1.0f});
    const auto error = wait_for(player, StreamEventKind::Error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "Connection refused");
    EXPECT_EQ(error->error_kind, StreamErrorKind::Unreachable);
}

using StalledServer = StreamPlayerTest;

TEST_F(StalledServer, unload_during_the_connect_returns_and_the_thread_ends) {
    server.route("/stalled", {StreamRoute::Kind::Silent});
    FfmpegStreamPlayer player;
    player.load({server.address("/stalled"), 0.5f, 1.0f});
    player.play();
    ASSERT_TRUE(run_until(player, [&] { return server.connections() > 0; }));
    run_for(player, 200ms);
    player.unload();
    // unload() does not wait: the close is there at once, and the thread ends on its own.
    ASSERT_TRUE(player.take_event(framework::tasks::Waker()).has_value());
    EXPECT_TRUE(wait_for(player, StreamEventKind::Closed));
    EXPECT_FALSE(has_event(StreamEventKind::Error));
    EXPECT_TRUE(stream_threads_end());
}

TEST_F(StalledServer, a_server_that_never_answers_times_out) {
    server.route("/stalled", {StreamRoute::Kind::Silent});
    FfmpegStreamOptions options;
    options.timeouts.connect = 1'000ms;
    FfmpegStreamPlayer player(options);
    player.load({server.address("/stalled"), 0.5f, 1.0f});
    const auto error = wait_for(player, StreamEventKind::Error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "no answer from the server within 1 s");
    EXPECT_EQ(error->error_kind, StreamErrorKind::TimedOut);
    EXPECT_TRUE(stream_threads_end());
}

TEST_F(StalledServer, destroying_a_playing_player_stops_its_thread) {
    StreamRoute route;
    route.body = stream_fixtures().stream_mp3;
    route.body_seconds = StreamFixtures::STREAM_SECONDS;
    server.route("/live", route);
    {
        FfmpegStreamPlayer player;
        player.load({server.address("/live"), 0.5f, 1.0f});
        player.play();
        ASSERT_TRUE(wait_for(player, StreamEventKind::Started));
    }
    EXPECT_TRUE(stream_threads_end());
}

using StationAfterStation = StreamPlayerTest;

// The player way makes a new player for each station and drops the one before it, whose thread may
// still hold the output device: SDL's dummy and disk drivers have one device only.
TEST_F(StationAfterStation, the_second_station_plays_after_the_first) {
    StreamRoute route;
    route.body = stream_fixtures().stream_mp3;
    route.body_seconds = StreamFixtures::STREAM_SECONDS;
    route.pace = 50.0;
    server.route("/first", route);
    server.route("/second", route);
    for (int round = 0; round < 2; ++round) {
        for (const char* path : {"/first", "/second"}) {
            forget_events();
            auto player = std::make_unique<FfmpegStreamPlayer>();
            player->load({server.address(path), 0.5f, 1.0f});
            player->play();
            ASSERT_TRUE(wait_for(*player, StreamEventKind::Started))
                << path << " " << ::testing::PrintToString(kinds());
            ASSERT_TRUE(
                run_until(*player, [&] { return last_time_update() && position_ms(*last_time_update()) >= 300; }));
            EXPECT_FALSE(has_event(StreamEventKind::Error));
            player->unload();
        }
    }
}

}  // namespace
}  // namespace tolvex::audio
