// The update check of the real program against a signed feed served by python3's http.server on
// loopback, named by TOLVEX_UPDATER_CONFIG: the quiet periodic check 20 s after start reads the feed,
// verifies it with the configured key and logs that the running version is the newest; a feed signed by
// another key is refused in the log, and nothing is shown.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "framework/updater/feed_keys.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>

namespace tolvex::testing {
namespace {

using namespace std::chrono_literals;
using framework::updater::testing::FeedKey;

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UpdatesEndToEnd : public EndToEndTest {
protected:
    // Serves the feed folder; the port, 0 when the server did not start.
    int serve_feed() {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                                   QString::fromStdString(m_feed.path().string())});
        int port = 0;
        std::string said;
        (void)wait_for(
            [&] {
                m_server.waitForReadyRead(50);
                said += m_server.readAll().toStdString();
                std::smatch match;
                if (std::regex_search(said, match, std::regex("port ([0-9]+)")))
                    port = std::stoi(match[1]);
                return port != 0;
            },
            10s);
        return port;
    }

    // A feed offering `version`, its signature by `signer`, and a configuration that trusts `trusted`.
    std::filesystem::path publish(int port, const std::string& version, const FeedKey& signer, const FeedKey& trusted) {
        const std::string manifest =
            R"({"id":"app.tolvex.player","version":")" + version +
            R"(","notes":null,"platforms":{"linux-x86_64":{"url":"tolvex.tar.gz","sha256":"00","size":1}}})";
        write_text(m_feed.path() / "latest.json", manifest);
        write_text(m_feed.path() / "latest.json.sig", signer.sign(manifest));
        const auto config = m_config.path() / "kyv-updater.json";
        write_text(config, R"({"url":"http://127.0.0.1:)" + std::to_string(port) +
                               R"(/latest.json","allowHttp":true,"publicKey":")" + trusted.public_key() + "\"}");
        return config;
    }

    void start_app(const std::filesystem::path& config) {
        m_app.start(*s_x, app_environment(*s_x, {.data_folder = m_data.path(),
                                                 .log = "info",
                                                 .extra = {{"TOLVEX_UPDATER_CONFIG", config.string()}}}));
    }

    void TearDown() override {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    TempFolder m_data{"tolvex-updates-e2e"};
    TempFolder m_feed{"tolvex-updates-feed"};
    TempFolder m_config{"tolvex-updates-config"};
    AppProcesses m_app;
    QProcess m_server;
};

TEST_F(UpdatesEndToEnd, the_periodic_check_finds_the_running_version_newest_in_a_signed_feed) {
    const int port = serve_feed();
    ASSERT_NE(port, 0);
    const FeedKey key;
    start_app(publish(port, "0.2.1", key, key));
    EXPECT_TRUE(
        wait_for([&] { return m_app.output().find("updater: 0.2.1 is the newest version") != std::string::npos; }, 45s))
        << m_app.output();
    EXPECT_EQ(m_app.output().find("updater: check: "), std::string::npos) << m_app.output();
}

TEST_F(UpdatesEndToEnd, a_feed_signed_by_another_key_is_refused_quietly) {
    const int port = serve_feed();
    ASSERT_NE(port, 0);
    const FeedKey signer;
    const FeedKey trusted;
    start_app(publish(port, "9.9.9", signer, trusted));
    EXPECT_TRUE(wait_for(
        [&] {
            return m_app.output().find("updater: check: the signature does not match the app's publicKey") !=
                   std::string::npos;
        },
        45s))
        << m_app.output();
}

}  // namespace
}  // namespace tolvex::testing
