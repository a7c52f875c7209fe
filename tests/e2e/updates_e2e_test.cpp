// The update check of the real program against a signed feed served by python3's http.server on
// loopback, named by TOLVEX_UPDATER_CONFIG: the quiet periodic check 20 s after start reads the feed,
// verifies it with the configured key and logs that the running version is the newest; a feed signed by
// another key is refused in the log, and nothing is shown. A copy of the program in a self-contained
// folder of its own installs a newer release from the feed with "Install Update" and restarts into it.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "framework/updater/feed_keys.h"
#include "framework/updater/feed_signature.h"
#include "framework/updater/test_version_file.h"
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

TEST_F(UpdatesEndToEnd, install_update_swaps_in_the_release_and_restarts_into_it) {
    const int port = serve_feed();
    ASSERT_NE(port, 0);
    // The installed copy: the program and its assets in a folder of its own, version 0.2.1.
    TempFolder place{"tolvex-updates-place"};
    const auto installed = place.path() / "Tolvex";
    std::filesystem::create_directories(installed / "assets");
    std::filesystem::copy_file(TOLVEX_BINARY, installed / "tolvex");
    // The release: the same program marked 0.2.2, packed as the release server packs it.
    const auto release = m_config.path() / "Tolvex-0.2.2";
    std::filesystem::create_directories(release / "assets");
    std::filesystem::copy_file(TOLVEX_BINARY, release / "tolvex");
    write_text(release / "version.txt", "0.2.2\n");
    QProcess tar;
    tar.start("tar", {"-cf", QString::fromStdString((m_feed.path() / "tolvex-0.2.2.tar").string()), "-C",
                      QString::fromStdString(m_config.path().string()), "Tolvex-0.2.2"});
    ASSERT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0);
    const std::string archive = read_file(m_feed.path() / "tolvex-0.2.2.tar");
    ASSERT_FALSE(archive.empty());

    const FeedKey key;
    const std::string manifest = R"({"version":"0.2.2","notes":"Faster.","platforms":{"linux-x86_64":{"url":)"
                                 R"("tolvex-0.2.2.tar","sha256":")" +
                                 framework::updater::sha256_hex(archive) + R"(","size":)" +
                                 std::to_string(archive.size()) + "}}}";
    write_text(m_feed.path() / "latest.json", manifest);
    write_text(m_feed.path() / "latest.json.sig", key.sign(manifest));
    const auto config = m_config.path() / "kyv-updater.json";
    write_text(config, R"({"url":"http://127.0.0.1:)" + std::to_string(port) +
                           R"(/latest.json","allowHttp":true,"publicKey":")" + key.public_key() + "\"}");

    const auto window =
        m_app.start(*s_x,
                    app_environment(*s_x, {.data_folder = m_data.path(),
                                           .log = "info",
                                           .extra = {{"TOLVEX_UPDATER_CONFIG", config.string()},
                                                     {framework::updater::TEST_VERSION_FILE_VARIABLE, "version.txt"}}}),
                    (installed / "tolvex").string());
    ASSERT_NE(window, 0u) << m_app.output();
    ASSERT_TRUE(wait_for(
        [&] {
            return m_app.output().find("updater: asking \"A new version of tolvex is available!\"") !=
                   std::string::npos;
        },
        45s))
        << m_app.output();
    // The prompt's default button is "Install Update".
    (void)s_x->xdotool({"windowfocus", "--sync", std::to_string(window)});
    ASSERT_EQ(s_x->xdotool({"key", "Return"}).exit_code, 0);
    EXPECT_TRUE(
        wait_for([&] { return m_app.output().find("updater: 0.2.2 is the newest version") != std::string::npos; }, 60s))
        << m_app.output();
    EXPECT_NE(m_app.output().find("updater: this copy counts as version 0.2.2"), std::string::npos);
    EXPECT_EQ(read_file(installed / "version.txt"), "0.2.2\n");
    std::size_t old_folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(place.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".kyv-updater-staged-")) << name;
        if (name.starts_with(".kyv-updater-old-")) {
            ++old_folders;
            EXPECT_TRUE(std::filesystem::exists(entry.path() / "tolvex"));
            EXPECT_FALSE(std::filesystem::exists(entry.path() / "version.txt"));
        }
    }
    EXPECT_EQ(old_folders, 1u);
}

}  // namespace
}  // namespace tolvex::testing
