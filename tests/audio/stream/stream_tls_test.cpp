// https streams are authenticated: a server must show a certificate for the address's host from an
// authority the system trusts ($SSL_CERT_FILE here, pointing at a test authority made with the openssl
// command). A certificate for another host or one nobody vouches for ends the stream before any request,
// with an error that says the certificate could not be checked. A redirect never takes an https station
// down to plain http.

#include "audio/audio_fixtures.h"
#include "audio/stream/stream_input.h"
#include "stream_harness.h"
#include "support/temp_folder.h"
#include "support/test_authority.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::audio {
namespace {

using test_support::stream_fixtures;
using test_support::StreamPlayerTest;
using tolvex::testing::ServerCertificate;
using tolvex::testing::StreamRoute;
using tolvex::testing::StreamServer;
using tolvex::testing::test_authority;
using tolvex::testing::TestAuthority;

class HttpsStream : public StreamPlayerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test_authority().is_made) << "the openssl command could not make the test certificates";
        const char* old = std::getenv("SSL_CERT_FILE");
        m_old_authorities = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("SSL_CERT_FILE", test_authority().authority.c_str(), 1);
    }
    void TearDown() override {
        StreamPlayerTest::TearDown();
        if (m_old_authorities)
            ::setenv("SSL_CERT_FILE", m_old_authorities->c_str(), 1);
        else
            ::unsetenv("SSL_CERT_FILE");
    }

    static StreamRoute file_route() {
        StreamRoute route;
        route.kind = StreamRoute::Kind::File;
        route.body = stream_fixtures().file_mp3;
        return route;
    }
    static StreamRoute redirect_to(std::string location) {
        StreamRoute route;
        route.kind = StreamRoute::Kind::Redirect;
        route.location = std::move(location);
        return route;
    }

private:
    std::optional<std::string> m_old_authorities;
};

TEST_F(HttpsStream, plays_from_a_server_whose_certificate_names_its_address) {
    StreamServer https(test_authority().for_ip);
    https.route("/file.mp3", file_route());
    FfmpegStreamPlayer player;
    player.load({https.address("/file.mp3"), 0.5f, 1.0f});
    player.play();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started)) << ::testing::PrintToString(kinds());
    EXPECT_FALSE(has_event(StreamEventKind::Error));
    EXPECT_FALSE(https.requests().empty());
}

struct RefusedCase {
    std::string_view name;
    ServerCertificate TestAuthority::*certificate;
};

const RefusedCase REFUSED_CASES[] = {
    {"a_certificate_for_another_host", &TestAuthority::for_other_host},
    {"a_certificate_nobody_vouches_for", &TestAuthority::self_signed},
};

class UnauthenticatedStream : public HttpsStream, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(UnauthenticatedStream, ends_in_an_error_before_any_request) {
    StreamServer https(test_authority().*GetParam().certificate);
    https.route("/file.mp3", file_route());
    FfmpegStreamPlayer player;
    player.load({https.address("/file.mp3"), 0.5f, 1.0f});
    player.play();
    const auto error = wait_for(player, StreamEventKind::Error);
    ASSERT_TRUE(error) << ::testing::PrintToString(kinds());
    EXPECT_EQ(error->text, STREAM_CERTIFICATE_ERROR) << "not FFmpeg's bare input/output error";
    EXPECT_EQ(error->error_kind, StreamErrorKind::Certificate);
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
    EXPECT_FALSE(has_event(StreamEventKind::Started));
    EXPECT_TRUE(https.requests().empty()) << "nothing is asked of a server that did not prove its name";
    EXPECT_TRUE(stream_threads_end());
}

// An https station stays encrypted: a redirect to an address that is not https is refused before any
// connection to it is made, so its host learns nothing, with the HTTP client's own words in the log.
// The address is plain http in any case and after blanks, or of a scheme that is not https at all (the
// HTTP layer would reach its host over a plain connection too).
TEST_F(HttpsStream, a_redirect_down_to_http_is_refused_before_any_connection) {
    const auto locations = [](const std::string& address) {
        std::string shouting = address;
        shouting.replace(0, 4, "HTTP");
        return std::vector<std::string>{address, shouting, " \t" + address, "ftp" + address.substr(4)};
    };
    for (std::size_t form = 0; form < 4; ++form) {
        StreamServer plain;
        plain.route("/file.mp3", file_route());
        StreamServer https(test_authority().for_ip);
        const std::string moved = locations(plain.address("/file.mp3"))[form];
        https.route("/moved", redirect_to(moved));
        FfmpegStreamPlayer player;
        player.load({https.address("/moved"), 0.5f, 1.0f});
        player.play();
        const auto error = wait_for(player, StreamEventKind::Error);
        ASSERT_TRUE(error) << moved << ": " << ::testing::PrintToString(kinds());
        EXPECT_EQ(error->error_kind, StreamErrorKind::Insecure) << moved;
        EXPECT_EQ(error->text, "redirect refused: from https down to http") << moved;
        ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
        EXPECT_FALSE(has_event(StreamEventKind::Started));
        EXPECT_EQ(https.requests(), (std::vector<std::string>{"GET /moved icy=1"})) << moved;
        // The loop turns a while for a connection that was made to show up at the plain server.
        run_for(player, std::chrono::milliseconds(300));
        EXPECT_EQ(plain.connections(), 0) << moved << ": the plain host was connected to";
        EXPECT_TRUE(plain.requests().empty()) << "nothing is asked in the clear";
        forget_events();
    }
}

// A redirect that stays on https, relative or absolute, plays.
TEST_F(HttpsStream, a_redirect_within_https_plays) {
    StreamServer https(test_authority().for_ip);
    https.route("/file.mp3", file_route());
    https.route("/relative", redirect_to("/file.mp3"));
    https.route("/absolute", redirect_to(https.address("/relative")));
    FfmpegStreamPlayer player;
    player.load({https.address("/absolute"), 0.5f, 1.0f});
    player.play();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started)) << ::testing::PrintToString(kinds());
    EXPECT_FALSE(has_event(StreamEventKind::Error));
}

// A playlist of an https station may name only https segments: a plain http one is not opened.
TEST_F(HttpsStream, a_playlist_under_https_does_not_open_a_plain_http_segment) {
    tolvex::testing::TempFolder folder("tolvex-https-playlist");
    const auto segment = testing::make_audio(folder / "segment.ts", testing::sine_input(440, 44100, 2),
                                             {"-c:a", "libmp3lame", "-f", "mpegts"});
    StreamServer plain;
    StreamRoute piece;
    piece.kind = StreamRoute::Kind::File;
    piece.body = tolvex::testing::read_file(segment);
    piece.content_type = "video/mp2t";
    plain.route("/segment.ts", piece);
    StreamServer https(test_authority().for_ip);
    StreamRoute playlist;
    playlist.kind = StreamRoute::Kind::File;
    playlist.content_type = "application/vnd.apple.mpegurl";
    playlist.body =
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + plain.address("/segment.ts") + "\n#EXT-X-ENDLIST\n";
    https.route("/list.m3u8", playlist);
    FfmpegStreamPlayer player;
    player.load({https.address("/list.m3u8"), 0.5f, 1.0f});
    player.play();
    const auto error = wait_for(player, StreamEventKind::Error);
    ASSERT_TRUE(error) << ::testing::PrintToString(kinds());
    EXPECT_EQ(error->error_kind, StreamErrorKind::Insecure) << error->text;
    EXPECT_FALSE(has_event(StreamEventKind::Started));
    EXPECT_TRUE(plain.requests().empty()) << "nothing is asked in the clear";
}

// Up from http to https is no loss: it plays.
TEST_F(HttpsStream, a_redirect_up_to_https_plays) {
    StreamServer https(test_authority().for_ip);
    https.route("/file.mp3", file_route());
    StreamServer plain;
    plain.route("/moved", redirect_to(https.address("/file.mp3")));
    FfmpegStreamPlayer player;
    player.load({plain.address("/moved"), 0.5f, 1.0f});
    player.play();
    ASSERT_TRUE(wait_for(player, StreamEventKind::Started)) << ::testing::PrintToString(kinds());
    EXPECT_FALSE(has_event(StreamEventKind::Error));
    EXPECT_FALSE(https.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(HttpsStream, UnauthenticatedStream, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::audio
