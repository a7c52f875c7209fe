// YouTube signed in and played by the real program under Xvfb, its sites stood in for by a loopback TLS
// service (web_service_fixture.py) that the web host's browser reaches under the real host names through
// host-resolver rules, trusting that service's throw-away key and nothing else. The sign-in button on the
// YouTube card opens a window "Sign in to YouTube" that names its page's origin; the stand-in signs in
// through a pop-up, the window closes, the account is kept and named; a YouTube track kept in the library
// plays from the library page, its time moves, a language change keeps the playing page and a pause holds;
// after a restart the source is still signed in, and signing out removes the kept account; a sign-in
// window the user closes cancels that sign-in, and the button starts another. Positions are those of the main window at its default 1200 x 800 size.

#include "e2e/app_window_test.h"
#include "e2e/screen_text.h"
#include "e2e/window_close_request.h"
#include "e2e/x_session.h"

#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint LIBRARY_ENTRY(70, 146);
constexpr QPoint SOURCES_ENTRY(70, 488);
constexpr QPoint FIRST_ROW(600, 221);
constexpr QPoint PLAY_PAUSE(722, 744);
// The settings page's language choice and its Spanish entry.
constexpr QPoint LANGUAGE(1101, 211);
constexpr QPoint SPANISH(1050, 311);
constexpr QPoint YOUTUBE_SIGN_IN(840, 508);
constexpr QPoint YOUTUBE_SIGN_OUT(803, 515);
// Labels read before the presses that follow them: the YouTube card's button either way, the first line of
// the card's note (pushed down while a sign-in waits for its window), the library's first row, the language
// choice and its Spanish entry, and the Spanish shell's sidebar and play bar.
constexpr QRect YOUTUBE_SIGN_IN_LABEL(775, 503, 150, 24);
constexpr QRect YOUTUBE_SIGN_OUT_LABEL(775, 503, 80, 24);
constexpr QRect YOUTUBE_NOTE_FIRST_LINE(775, 563, 170, 20);
// The card's subtitle wraps beside the wide "Not signed in" badge and fits on one line beside "Ready", so
// the note's first line sits 7 px higher once the page has answered after a sign-out.
constexpr QRect YOUTUBE_NOTE_FIRST_LINE_BESIDE_READY(775, 556, 170, 20);
constexpr QRect FIRST_ROW_TITLE(330, 203, 160, 22);
constexpr QRect LANGUAGE_NAME(1060, 200, 70, 24);
constexpr QRect SPANISH_LABEL(1020, 299, 100, 24);
constexpr QRect SETTINGS_ENTRY_LABEL(45, 553, 100, 22);
constexpr QRect PLAY_BAR_TITLE(315, 737, 140, 22);

constexpr const char* ACCOUNT_KEY = "tolvex.plugin.youtube.web_account";
// The sign-in window names the origin its page is at after the service's title.
constexpr const char* SIGN_IN_TITLE = "Sign in to YouTube \u2014 https://accounts.google.com";

// The web engine starts in its own process and loads pages over TLS: a bound against a hang only.
constexpr auto WEB_LIMIT = 60s;

class WebSourcesEndToEnd : public AppWindowTest {
protected:
    WebSourcesEndToEnd() : AppWindowTest("tolvex-web-sources-e2e") {}

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped())
            return;
        if (!start_service())
            GTEST_SKIP() << "the stand-in service did not start: " << m_service_output;
    }

    void TearDown() override {
        m_service.kill();
        m_service.waitForFinished(5000);
    }

    // The stand-in makes its certificate in the test's folder and says its port and key.
    bool start_service() {
        const fs::path script = fs::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/e2e/web_service_fixture.py";
        fs::create_directories(m_root.path() / "tls");
        m_service.setProcessChannelMode(QProcess::SeparateChannels);
        m_service.start("python3", {"-u", QString::fromStdString(script.string()),
                                    QString::fromStdString((m_root.path() / "tls").string())});
        if (!m_service.waitForStarted(10'000))
            return false;
        const bool ready = wait_for(
            [&] {
                m_service.waitForReadyRead(100);
                m_service_output += m_service.readAllStandardOutput().toStdString();
                return m_service_output.find('\n') != std::string::npos;
            },
            30s);
        std::istringstream first(m_service_output.substr(0, m_service_output.find('\n')));
        std::string port_word, spki_word;
        first >> port_word >> m_port >> spki_word >> m_spki;
        return ready && port_word == "PORT" && spki_word == "SPKI" && !m_spki.empty();
    }

    std::string service_log() {
        (void)service_requests();
        return "\nthe stand-in's log:\n" + m_service_output + m_service.readAllStandardError().toStdString();
    }

    // Requests the stand-in received, as "<host> <path>".
    std::vector<std::string> service_requests() {
        m_service.waitForReadyRead(20);
        m_service_output += m_service.readAllStandardOutput().toStdString();
        std::vector<std::string> lines;
        std::size_t at = 0;
        while ((at = m_service_output.find("REQUEST ", at)) != std::string::npos) {
            const std::size_t end = m_service_output.find('\n', at);
            if (end == std::string::npos)
                break;
            lines.push_back(m_service_output.substr(at + 8, end - at - 8));
            at = end;
        }
        return lines;
    }

    // The calls the scripted player took, in order ("load abc", "state 1200 playing", "pause").
    std::vector<std::string> player_calls() {
        std::vector<std::string> calls;
        const std::string prefix = "music.youtube.com /call?";
        for (const auto& line : service_requests())
            if (line.rfind(prefix, 0) == 0)
                calls.push_back(
                    QUrl::fromPercentEncoding(QByteArray::fromStdString(line.substr(prefix.size()))).toStdString());
        return calls;
    }

    // Pages of music.youtube.com loaded (the player's reports and icons aside).
    std::size_t count_page_loads() {
        std::size_t loads = 0;
        for (const auto& line : service_requests())
            loads += line.rfind("music.youtube.com ", 0) == 0 && line.find(" /call?") == std::string::npos &&
                             line.find(" /favicon") == std::string::npos
                         ? 1
                         : 0;
        return loads;
    }

    // Back to English in the stopped program's storage, so the rest of the test reads English texts.
    void speak_english() {
        auto file = storage_file(data_folder());
        ASSERT_TRUE(file.is_object());
        auto settings = stored("tolvex.settings");
        ASSERT_TRUE(settings.is_object());
        EXPECT_EQ(settings.value("language", ""), "es");
        settings["language"] = "en";
        file["tolvex.settings"] = settings.dump();
        std::ofstream(data_folder() / "storage.json") << file.dump();
    }

    std::size_t count_call(const std::string& call) {
        const auto calls = player_calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    // The positions reported while playing, in order.
    std::vector<long> playing_positions() {
        std::vector<long> positions;
        for (const auto& call : player_calls()) {
            long at = 0;
            char word[16] = {};
            if (std::sscanf(call.c_str(), "state %ld %15s", &at, word) == 2 && std::string(word) == "playing")
                positions.push_back(at);
        }
        return positions;
    }

    QProcessEnvironment app_environment() const override {
        const std::string rules = "MAP music.youtube.com 127.0.0.1:" + m_port +
                                  ", MAP accounts.google.com 127.0.0.1:" + m_port +
                                  ", MAP www.youtube.com 127.0.0.1:" + m_port;
        auto environment = testing::app_environment(
            *s_x,
            {.data_folder = data_folder(),
             .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::ui::toast=debug",
             .extra = {{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                        "--host-resolver-rules=\"" + rules + "\" --ignore-certificate-errors-spki-list=" + m_spki},
                       {"TOLVEX_WEBHOST",
                        (fs::path(std::getenv("TOLVEX_TEST_BINARY_DIR")) / "app/tolvex-webhost").string()}}});
        // Chromium's sandbox cannot run as root (CI containers).
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        return environment;
    }

    // One YouTube track kept in the library, as a search hit or a pasted link keeps it.
    void write_library() {
        const nlohmann::json track = {{"id", "youtube:fixture01"},
                                      {"source", "youtube"},
                                      {"title", "Fixture Song"},
                                      {"artist", "Fixture Band"},
                                      {"album", ""},
                                      {"duration_ms", 180000},
                                      {"artwork", nullptr},
                                      {"locator", "fixture01"},
                                      {"added_ms", 1}};
        fs::create_directories(data_folder());
        std::ofstream(data_folder() / "storage.json")
            << nlohmann::json{{"tolvex.library", nlohmann::json::array({track}).dump()}}.dump();
    }

    nlohmann::json stored_account() const { return stored(ACCOUNT_KEY); }

    QProcess m_service;
    std::string m_service_output;
    std::string m_port;
    std::string m_spki;
};

TEST_F(WebSourcesEndToEnd, SignInPlayRestartAndSignOut) {
    write_library();
    ASSERT_NE(start_app(), 0u) << "no main window";
    open_route(SOURCES_ENTRY, "Sources");
    ASSERT_TRUE(shows_text(YOUTUBE_SIGN_IN_LABEL, "Sign in to YouTube")) << "the sources page is not shown";
    picture("web-sources-1-signed-out");

    click(YOUTUBE_SIGN_IN);
    ASSERT_TRUE(wait_for([&] { return !s_x->windows_named(SIGN_IN_TITLE).empty(); }, WEB_LIMIT))
        << "no sign-in window: " << m_apps.output();
    ASSERT_TRUE(wait_for([&] { return stored_account() == "Ann Example"; }, WEB_LIMIT))
        << "the sign-in was not kept: " << m_apps.output() << service_log();
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(SIGN_IN_TITLE).empty(); }, WEB_LIMIT))
        << "the sign-in window stayed";
    const auto requests = service_requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "accounts.google.com /popup"), requests.end())
        << "the sign-in went through the pop-up";
    ASSERT_TRUE(shows_text(YOUTUBE_SIGN_OUT_LABEL, "Sign out")) << "the card does not show the sign-in";
    picture("web-sources-2-signed-in");

    open_route(LIBRARY_ENTRY, "Library");
    ASSERT_TRUE(shows_text(FIRST_ROW_TITLE, "Fixture Song")) << "the library does not show the kept track";
    click(FIRST_ROW, 2);
    ASSERT_TRUE(wait_for(
        [&] {
            const auto calls = player_calls();
            return std::find(calls.begin(), calls.end(), "load fixture01") != calls.end();
        },
        WEB_LIMIT))
        << "the track was not loaded in the page: " << m_apps.output();
    ASSERT_TRUE(wait_for(
        [&] {
            const auto positions = playing_positions();
            return positions.size() >= 2 && positions.back() > positions.front();
        },
        WEB_LIMIT))
        << "the time does not move";

    // A language change builds the shell anew, but the playing page stays: it is not loaded again and its
    // time goes on.
    const std::size_t page_loads = count_page_loads();
    shortcut("ctrl+comma", "mod+,");
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("route: Settings") > 0; })) << m_apps.output();
    ASSERT_TRUE(shows_text(LANGUAGE_NAME, "System")) << "the settings page is not shown";
    click(LANGUAGE);
    ASSERT_TRUE(shows_text(SPANISH_LABEL, "Espa")) << "the language menu did not open";
    const std::size_t shells = m_apps.count_in_output("shell built");
    click(SPANISH);
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("shell built") > shells; })) << m_apps.output();
    const long before_change = playing_positions().back();
    ASSERT_TRUE(wait_for([&] { return playing_positions().back() > before_change; }, WEB_LIMIT))
        << "the time stopped with the language change";
    EXPECT_EQ(count_page_loads(), page_loads) << "the playing page was loaded again";
    ASSERT_TRUE(shows_text(SETTINGS_ENTRY_LABEL, "Ajustes")) << "the shell is not shown in Spanish";
    ASSERT_TRUE(shows_text(PLAY_BAR_TITLE, "Fixture Song")) << "the new play bar does not show the playing track";

    click(PLAY_PAUSE);
    ASSERT_TRUE(wait_for(
        [&] {
            const auto calls = player_calls();
            return std::find(calls.begin(), calls.end(), "pause") != calls.end();
        },
        WEB_LIMIT))
        << "the pause did not reach the page";
    // Two polls after the pause: the page stays paused at one position and nothing plays it again.
    const std::size_t paused_at = player_calls().size();
    ASSERT_TRUE(wait_for(
        [&] {
            std::size_t polls = 0;
            const auto calls = player_calls();
            for (std::size_t i = paused_at; i < calls.size(); ++i)
                polls += calls[i].rfind("state ", 0) == 0 ? 1 : 0;
            return polls >= 2;
        },
        WEB_LIMIT));
    {
        const auto calls = player_calls();
        std::vector<std::string> after(calls.begin() + static_cast<long>(paused_at), calls.end());
        std::string held;
        for (const auto& call : after) {
            EXPECT_NE(call, "play");
            if (call.rfind("state ", 0) == 0) {
                EXPECT_NE(call.find(" paused"), std::string::npos) << call;
                if (held.empty())
                    held = call;
                EXPECT_EQ(call, held) << "the position moved while paused";
            }
        }
    }
    ASSERT_EQ(stop_app(), 0) << m_output;
    speak_english();

    const std::size_t checks_before = count_call("signedIn true");
    ASSERT_NE(start_app(), 0u);
    ASSERT_TRUE(wait_for([&] { return count_call("signedIn true") > checks_before; }, WEB_LIMIT))
        << "the kept sign-in was not checked with the page";
    EXPECT_EQ(stored_account(), "Ann Example");
    open_route(SOURCES_ENTRY, "Sources");
    ASSERT_TRUE(shows_text(YOUTUBE_SIGN_OUT_LABEL, "Sign out")) << "the card does not show the kept sign-in";
    picture("web-sources-3-restarted");
    const std::size_t toasts = m_apps.count_in_output("toast shown: ");
    click(YOUTUBE_SIGN_OUT);
    ASSERT_TRUE(wait_for([&] { return stored_account().is_null(); }, WEB_LIMIT))
        << "the account key stayed: " << m_apps.output();
    EXPECT_GT(m_apps.count_in_output("toast shown: "), toasts);

    // A sign-in window the user closes cancels the sign-in, and the button can start another.
    ASSERT_TRUE(shows_text(YOUTUBE_SIGN_IN_LABEL, "Sign in to YouTube")) << "the card does not show the sign-out";
    for (int attempt = 0; attempt < 2; ++attempt) {
        click(YOUTUBE_SIGN_IN);
        std::vector<unsigned long> windows;
        ASSERT_TRUE(wait_for([&] { return !(windows = s_x->windows_named(SIGN_IN_TITLE)).empty(); }, WEB_LIMIT))
            << "no sign-in window at attempt " << attempt;
        const std::size_t cancelled = m_apps.count_in_output("Sign-in was cancelled.");
        ASSERT_TRUE(send_close_request(s_x->display(), windows.front()));
        ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("Sign-in was cancelled.") > cancelled; }, WEB_LIMIT))
            << m_apps.output();
        EXPECT_TRUE(wait_for([&] { return s_x->windows_named(SIGN_IN_TITLE).empty(); }, WEB_LIMIT));
        EXPECT_TRUE(stored_account().is_null());
        // The note is back under the button once the card stops waiting, and the button takes presses again.
        std::string read;
        ASSERT_TRUE(wait_for([&] {
            const QImage window = grab_window(*s_x, m_window, m_root.path());
            read = text_in(window, YOUTUBE_NOTE_FIRST_LINE, m_root.path()) + " / " +
                   text_in(window, YOUTUBE_NOTE_FIRST_LINE_BESIDE_READY, m_root.path());
            return read.find("Paste a YouTube") != std::string::npos;
        })) << "the card still waits at attempt " << attempt << "; OCR read \"" << read << "\"";
    }
    ASSERT_EQ(stop_app(), 0) << m_output;
    EXPECT_TRUE(stored_account().is_null());
}

}  // namespace
}  // namespace tolvex::testing
