// https streams are authenticated: a server must show a certificate for the address's host from an
// authority the system trusts ($SSL_CERT_FILE here, pointing at a test authority made with the openssl
// command). A certificate for another host or one nobody vouches for ends the stream before any request,
// with an error that says the certificate could not be checked.

#include "audio/stream/stream_input.h"
#include "stream_harness.h"
#include "support/test_authority.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(HttpsStream, UnauthenticatedStream, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::audio
