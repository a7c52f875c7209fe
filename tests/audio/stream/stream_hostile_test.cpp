// The stream player facing hostile addresses and servers: what is not an http or https address with
// a host is refused before FFmpeg or any thread sees it, and a server cannot make it open a local
// file, follow a script, choke on garbage or hand on an oversized title.

#include "audio/stream/icy_metadata.h"
#include "audio/stream/stream_address.h"
#include "audio/stream/stream_thread_yard.h"
#include "stream_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

using test_support::stream_fixtures;
using test_support::StreamFixtures;
using test_support::StreamPlayerTest;
using tolvex::testing::StreamRoute;

using HostileStream = StreamPlayerTest;

// The concat and subfile rows wrap the loopback server's own address, so a connection made on
// their behalf would show in its count.
TEST_F(HostileStream, refuses_other_addresses_at_once_without_a_thread_or_a_connection) {
    const std::pair<std::string, std::string> cases[] = {
        {"file:///etc/passwd", ADDRESS_SCHEME_TEXT},
        {"/etc/passwd", ADDRESS_SCHEME_TEXT},
        {"radio.example.org/live", ADDRESS_SCHEME_TEXT},
        {"concat:" + server.address("/a") + "|" + server.address("/b"), ADDRESS_SCHEME_TEXT},
        {"subfile:,,start,0,end,0,,:" + server.address("/a"), ADDRESS_SCHEME_TEXT},
        {"http:///live", ADDRESS_NO_HOST_TEXT},
    };
    for (const auto& [address, reason] : cases) {
        // A refused load closes the player's events, so each address gets a player of its own.
        FfmpegStreamPlayer player;
        player.load({address, 0.5f, 1.0f});
        // Playing after the refusal must not start anything: the events below are still the error
        // and then the close.
        player.play();
        // The refusal is there before the event loop turns even once.
        const auto error = player.take_event(framework::tasks::Waker());
        ASSERT_TRUE(error) << address;
        EXPECT_EQ(describe(*error), "error " + reason) << address;
        EXPECT_EQ(player.take_event(framework::tasks::Waker())->kind, StreamEventKind::Closed);
        EXPECT_EQ(live_stream_threads(), 0u);
    }
    // Checked once after the loop, as the server's count covers all the addresses.
    EXPECT_EQ(server.connections(), 0);
}

struct HostileCase {
    std::string_view name;
    StreamRoute::Kind kind;
    std::string body;      // file body, or raw answer
    std::string location;  // redirect
};

// The redirects try to lead to a local file, directly or through another protocol. The two scripts
// are served as ordinary bodies that name local files, so they would do harm only if their content
// were followed. The garbage row is 3 MiB of one repeated byte, long enough to keep a format probe
// busy, and the last row is a 200 answer whose single filler header takes 64 KiB.
const HostileCase HOSTILE_CASES[] = {
    {"redirect_to_a_local_file", StreamRoute::Kind::Redirect, {}, "file:///etc/passwd"},
    {"redirect_to_the_concat_protocol", StreamRoute::Kind::Redirect, {}, "concat:/etc/passwd|/etc/hostname"},
    {"ffconcat_script", StreamRoute::Kind::File, "ffconcat version 1.0\nfile '/etc/passwd'\n", {}},
    {"hls_playlist_of_local_files",
     StreamRoute::Kind::File,
     "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:///tmp/segment.ts\n#EXT-X-ENDLIST\n",
     {}},
    {"garbage", StreamRoute::Kind::File, std::string(3 * 1024 * 1024, '\x5a'), {}},
    {"endless_header",
     StreamRoute::Kind::Raw,
     "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(64 * 1024, 'a') + "\r\n\r\n",
     {}},
};

// The fixture base is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class HostileServer : public StreamPlayerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServer, ends_in_an_error_without_playing) {
    const HostileCase& c = GetParam();
    StreamRoute route;
    route.kind = c.kind;
    route.body = c.body;
    route.location = c.location;
    // A neutral type gives no hint of audio, so the decision has to come from the bytes.
    route.content_type = "application/octet-stream";
    server.route("/hostile", route);
    FfmpegStreamPlayer player;
    player.load({server.address("/hostile"), 0.5f, 1.0f});
    player.play();
    // Waiting for Closed instead of Error puts the complete run on record, so the checks below
    // cover everything the player said.
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed)) << ::testing::PrintToString(kinds());
    EXPECT_TRUE(has_event(StreamEventKind::Error)) << ::testing::PrintToString(kinds());
    // Together with the missing title this shows that the failure came before any sound or
    // metadata was handed on.
    EXPECT_FALSE(has_event(StreamEventKind::Started));
    EXPECT_FALSE(has_event(StreamEventKind::Title));
    // Nothing but the one address was asked of the network.
    for (const auto& request : server.requests())
        EXPECT_EQ(request, "GET /hostile icy=1");
    // The player is still alive and was not unloaded here, so the thread must have ended because
    // of the error itself.
    EXPECT_TRUE(stream_threads_end());
}

INSTANTIATE_TEST_SUITE_P(Media, HostileServer, ::testing::ValuesIn(HOSTILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends the title through the real path, from the server's metadata block to the player's event,
// where the parser's own tests call the function directly.
TEST_F(HostileStream, cuts_an_oversized_title_to_its_cap) {
    StreamRoute route;
    route.body = stream_fixtures().stream_mp3;
    route.body_seconds = StreamFixtures::STREAM_SECONDS;
    // The metadata is interleaved with the audio after every 4,000 bytes, so a title arrives early
    // in the stream.
    route.icy_metaint = 4000;
    // The escape sequence stands behind 1,000 letters, beyond the cap, so the expected text is
    // letters alone.
    route.titles = {std::string(1000, 'T') + "\x1b[2J"};
    server.route("/live", route);
    FfmpegStreamPlayer player;
    player.load({server.address("/live"), 0.5f, 1.0f});
    player.play();
    const auto title = wait_for(player, StreamEventKind::Title);
    ASSERT_TRUE(title) << ::testing::PrintToString(kinds());
    EXPECT_EQ(title->text, std::string(ICY_MAX_TITLE_BYTES, 'T'));
}

}  // namespace
}  // namespace tolvex::audio
