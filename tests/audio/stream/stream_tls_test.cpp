// https streams are authenticated: a server must show a certificate for the address's host from an
// authority the system trusts ($SSL_CERT_FILE here, pointing at a test authority made with the openssl
// command). A certificate for another host or one nobody vouches for ends the stream before any request.

#include "stream_harness.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace tolvex::audio {
namespace {

using test_support::stream_fixtures;
using test_support::StreamPlayerTest;
using tolvex::testing::ServerCertificate;
using tolvex::testing::StreamRoute;
using tolvex::testing::StreamServer;

struct TestAuthority {
    tolvex::testing::TempFolder folder{"tolvex-tls"};
    std::string authority;             // the authority's certificate, which the client trusts
    ServerCertificate for_ip;          // 127.0.0.1, from the authority
    ServerCertificate for_other_host;  // other.example, from the authority
    ServerCertificate self_signed;     // 127.0.0.1, vouched for by no one
    bool is_made = false;
};

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

const TestAuthority& test_authority() {
    static const TestAuthority* made = [] {
        auto* pki = new TestAuthority;
        const std::string at = pki->folder.path().string() + "/";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -noenc";
        pki->authority = at + "authority.pem";
        bool ok = run("openssl req -x509" + key + " -keyout " + at + "authority.key -out " + pki->authority +
                      " -days 3650 -subj '/CN=Test Authority' -addext basicConstraints=critical,CA:TRUE" +
                      " -addext keyUsage=critical,keyCertSign");
        const auto signed_by_authority = [&](const std::string& name, const std::string& alt) {
            std::ofstream(at + name + ".ext") << "subjectAltName=" << alt << "\n";
            ok = ok && run("openssl req -new" + key + " -keyout " + at + name + ".key -out " + at + name + ".csr" +
                           " -subj /CN=" + name);
            ok = ok && run("openssl x509 -req -in " + at + name + ".csr -CA " + pki->authority + " -CAkey " + at +
                           "authority.key -CAcreateserial -days 3650 -extfile " + at + name + ".ext -out " + at + name +
                           ".pem");
            return ServerCertificate{at + name + ".pem", at + name + ".key"};
        };
        pki->for_ip = signed_by_authority("loopback", "IP:127.0.0.1");
        pki->for_other_host = signed_by_authority("other.example", "DNS:other.example");
        ok = ok && run("openssl req -x509" + key + " -keyout " + at + "self.key -out " + at + "self.pem" +
                       " -days 3650 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
        pki->self_signed = ServerCertificate{at + "self.pem", at + "self.key"};
        pki->is_made = ok;
        return pki;
    }();
    return *made;
}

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
    ASSERT_TRUE(wait_for(player, StreamEventKind::Error)) << ::testing::PrintToString(kinds());
    ASSERT_TRUE(wait_for(player, StreamEventKind::Closed));
    EXPECT_FALSE(has_event(StreamEventKind::Started));
    EXPECT_TRUE(https.requests().empty()) << "nothing is asked of a server that did not prove its name";
    EXPECT_TRUE(stream_threads_end());
}

INSTANTIATE_TEST_SUITE_P(HttpsStream, UnauthenticatedStream, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::audio
