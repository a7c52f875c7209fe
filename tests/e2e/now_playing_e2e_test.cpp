// The now-playing view of the real program under Xvfb at 1200 x 800, with a generated 20 s FLAC playing
// into SDL's disk driver and the lyrics service stood in for by a loopback server (lyrics_server.py,
// synced lines 4 s apart). Opening the view from the bar's artwork and choosing Lyrics asks the service
// exactly once, with the cleaned title and the User-Agent; the panel moves on as the song plays; pressing
// a later line seeks there (the position kept at quit is past its time); Escape brings the bar back; and
// reopening shows the lyrics again without a second request. Each step waits for what it causes.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint PLAY_BUTTON(722, 745);
constexpr QPoint BAR_ARTWORK(270, 745);
constexpr QPoint LYRICS_TAB(880, 120);
// The fourth line (12 s into the song): five short lines all fit in the panel, so nothing scrolls.
constexpr QPoint LATER_LINE(770, 395);
constexpr std::uint64_t LATER_LINE_MS = 12'000;
constexpr QRect PANEL(712, 160, 440, 560);
constexpr const char* EXACT_QUERY =
    "/api/get?artist_name=Test%20Band&track_name=Alpha%20Tone&album_name=Generated&duration=20";

class NowPlayingEndToEnd : public EndToEndTest {
protected:
    fs::path capture() const { return m_root.path() / "sound.raw"; }
    fs::path song() const { return m_root.path() / "alpha.flac"; }

    bool make_song() { return make_sine_file(song(), 440, 20); }

    void write_storage() {
        const nlohmann::json track = {{"id", "alpha"},
                                      {"source", "local"},
                                      {"title", "Alpha Tone (Official Video)"},
                                      {"artist", "Test Band"},
                                      {"album", "Generated"},
                                      {"duration_ms", 20000},
                                      {"locator", song().string()}};
        write_queued_track(m_root.path() / "data", track);
    }

    // Starts the stand-in service; its base address, empty when it did not start.
    std::string start_service() {
        const fs::path script = fs::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/e2e/lyrics_server.py";
        m_service.setProcessChannelMode(QProcess::SeparateChannels);
        m_service.start("python3", {"-u", QString::fromStdString(script.string())});
        if (!m_service.waitForStarted(10'000))
            return {};
        const bool ready = wait_for([&] {
            m_service.waitForReadyRead(100);
            m_service_output += m_service.readAllStandardOutput().toStdString();
            return m_service_output.find('\n') != std::string::npos;
        });
        if (!ready || m_service_output.rfind("PORT ", 0) != 0)
            return {};
        const std::string port = m_service_output.substr(5, m_service_output.find('\n') - 5);
        return "http://127.0.0.1:" + port + "/api";
    }

    std::vector<std::string> service_requests() {
        m_service.waitForReadyRead(50);
        m_service_output += m_service.readAllStandardOutput().toStdString();
        std::vector<std::string> lines;
        std::size_t at = 0;
        while ((at = m_service_output.find("REQUEST ", at)) != std::string::npos) {
            const std::size_t end = m_service_output.find('\n', at);
            lines.push_back(m_service_output.substr(at + 8, end - at - 8));
            at = end;
        }
        return lines;
    }

    void click(QPoint at) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        const QPoint screen = placed->topLeft() + at;
        ASSERT_EQ(
            s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"}).exit_code,
            0);
    }

    void key(const std::string& name) { ASSERT_EQ(s_x->xdotool({"key", name}).exit_code, 0); }

    QImage grab(const std::string& name) {
        const auto placed = s_x->geometry(m_window);
        if (!placed)
            return {};
        const fs::path file = m_root.path() / (name + ".png");
        (void)run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                           "-video_size", std::to_string(placed->width()) + "x" + std::to_string(placed->height()),
                           "-i", s_x->display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()),
                           "-frames:v", "1", file.string()},
                          s_x->environment(), 20s);
        if (const char* keep = std::getenv("TOLVEX_E2E_PICTURES"))
            fs::copy_file(file, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
        return QImage(QString::fromStdString(file.string()));
    }

    bool captured_sound() const {
        std::ifstream in(capture(), std::ios::binary);
        char byte = 0;
        while (in.get(byte))
            if (byte != 0)
                return true;
        return false;
    }

    ~NowPlayingEndToEnd() override {
        m_service.kill();
        m_service.waitForFinished(5'000);
    }

    TempFolder m_root;
    AppProcesses m_apps;
    QProcess m_service;
    std::string m_service_output;
    unsigned long m_window = 0;
};

// The rows of the panel whose pixels are bright text (the lit line) in a picture.
std::vector<int> lit_rows(const QImage& image) {
    std::vector<int> rows;
    for (int y = PANEL.top(); y < PANEL.bottom() && y < image.height(); ++y) {
        int bright = 0;
        for (int x = PANEL.left(); x < PANEL.right() && x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 60)  // the foreground text of the light appearance
                ++bright;
        if (bright > 3)
            rows.push_back(y);
    }
    return rows;
}

TEST_F(NowPlayingEndToEnd, lyrics_follow_the_song_and_a_line_press_seeks) {
    ASSERT_TRUE(make_song()) << "ffmpeg could not make the song";
    write_storage();
    const std::string base = start_service();
    ASSERT_FALSE(base.empty()) << m_service_output;
    m_window = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                         .audio_driver = "disk",
                                                         .log = "info,kyv_app_tolvex::shell=debug,"
                                                                "kyv_app_tolvex::now_playing=debug",
                                                         .extra = {{"SDL_DISKAUDIOFILE", capture().string()},
                                                                   {"TOLVEX_APPEARANCE", "light"},
                                                                   {"LYRICS_API_BASE", base}}}));
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window).has_value(); }));
    ASSERT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
    click(PLAY_BUTTON);
    ASSERT_TRUE(wait_for([&] { return captured_sound(); }, 20s)) << "no sound reached the audio device";

    click(BAR_ARTWORK);
    ASSERT_TRUE(m_apps.wait_for_output("now playing built")) << m_apps.output();
    (void)grab("queue_tab");
    click(LYRICS_TAB);
    ASSERT_TRUE(wait_for([&] { return !service_requests().empty(); }, 20s)) << m_service_output;
    const auto requests = service_requests();
    ASSERT_EQ(requests.size(), 1u) << m_service_output;
    EXPECT_EQ(requests[0].substr(0, requests[0].find(' ')), EXACT_QUERY);
    EXPECT_NE(requests[0].find("UA=Tolvex/0.1 (a music player; http://127.0.0.1:"), std::string::npos) << requests[0];

    const QImage first = grab("lyrics_first");
    QImage later;
    ASSERT_TRUE(wait_for(
        [&] {
            later = grab("lyrics_later");
            return !lit_rows(later).empty() && lit_rows(later) != lit_rows(first);
        },
        20s))
        << "the lit line did not move";

    click(LATER_LINE);
    key("Escape");
    ASSERT_TRUE(m_apps.wait_for_output("now playing closed")) << m_apps.output();
    const QImage closed = grab("closed");
    // The player bar is back at the bottom: its play disc's brand colours, not the page's background.
    EXPECT_GT(closed.pixelColor(PLAY_BUTTON).saturation(), 80) << closed.pixelColor(PLAY_BUTTON).name().toStdString();

    click(BAR_ARTWORK);
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("now playing built") == 2; }, 10s)) << m_apps.output();
    QImage reopened;
    EXPECT_TRUE(wait_for(
        [&] {
            reopened = grab("reopened");
            return !lit_rows(reopened).empty();
        },
        10s))
        << "the lyrics did not show again";
    EXPECT_EQ(service_requests().size(), 1u) << m_service_output;

    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    const auto position = stored_value(m_root.path() / "data", "tolvex.player.position");
    ASSERT_TRUE(position.is_object()) << position.dump();
    EXPECT_GE(position.value("ms", std::uint64_t{0}), LATER_LINE_MS) << position.dump();
}

}  // namespace
}  // namespace tolvex::testing
