// The player bar's sliders in the real program under Xvfb at the main window's 1200 x 800, with a 60 s
// tone queued: the seek and volume sliders pressed well away from their thumbs and dragged with real
// pointer events (xdotool, one move at a time) keep the thumb under the pointer at every step, found in a
// grab of the window as the dark disc on the bar's row; the release seeks there (the elapsed time read by
// OCR) and stores the volume there.

#include "e2e/app_window_test.h"
#include "e2e/screen_text.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A bar of the player bar at 1200 x 800: its row, where its track starts and its length (px).
struct Bar {
    int y;
    int left;
    int length;
};
constexpr Bar SEEK_BAR{779, 628, 188};
constexpr Bar VOLUME_BAR{756, 988, 112};
constexpr QRect ELAPSED_TEXT(570, 768, 52, 22);
// The thumb is 12 px round and drawn in the foreground colour, dark in the light appearance; the fill's
// gradient and the track are far lighter.
constexpr int THUMB_HALF = 6;
constexpr int DARK = 200;  // red + green + blue below this is the thumb
constexpr double NEAR_PX = 2.0;

class PlayerBarEndToEnd : public AppWindowTest {
protected:
    PlayerBarEndToEnd() : AppWindowTest("tolvex-player-bar-e2e") {}

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(*s_x, {.data_folder = data_folder(),
                                                       .log = "info,kyv_app_tolvex::shell=debug",
                                                       .extra = {{"TOLVEX_APPEARANCE", "light"}}});
    }

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped())
            return;
        const fs::path tone = m_root.path() / "tone.wav";
        ASSERT_TRUE(make_sine_file(tone, 440, 60)) << "ffmpeg could not make the tone";
        write_queued_track(data_folder(), {{"id", "tone"},
                                           {"source", "local"},
                                           {"title", "Tone"},
                                           {"artist", "Test signal"},
                                           {"duration_ms", 60000},
                                           {"locator", tone.string()}});
    }

    // The centre of the thumb on the bar's row of a grab, px from the window's left; none when no
    // thumb is drawn there.
    static std::optional<double> thumb_centre(const QImage& grab, const Bar& bar) {
        double sum = 0;
        int count = 0;
        for (int y = bar.y - 2; y <= bar.y + 2; ++y)
            for (int x = bar.left - THUMB_HALF - 2; x <= bar.left + bar.length + THUMB_HALF + 2; ++x) {
                if (!grab.rect().contains(x, y))
                    continue;
                const QColor c = grab.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < DARK) {
                    sum += x;
                    ++count;
                }
            }
        if (count == 0)
            return std::nullopt;
        return sum / count;
    }

    void pointer(const char* action, QPoint at) {
        const QPoint screen = s_x->geometry(m_window).value_or(QRect()).topLeft() + at;
        ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y())}).exit_code, 0);
        if (action)
            ASSERT_EQ(s_x->xdotool({action, "1"}).exit_code, 0);
    }

    // Presses `from` on the bar, moves through `steps` one at a time and releases at the last; at each
    // step the thumb is drawn under the pointer.
    void drag_along(const Bar& bar, int from, std::initializer_list<int> steps) {
        pointer(nullptr, QPoint(from, bar.y));
        pointer("mousedown", QPoint(from, bar.y));
        int last = from;
        for (const int x : steps) {
            pointer(nullptr, QPoint(x, bar.y));
            const double expected = std::clamp(x, bar.left, bar.left + bar.length);
            std::optional<double> seen;
            EXPECT_TRUE(wait_for(
                [&] {
                    seen = thumb_centre(grab_window(*s_x, m_window, m_root.path()), bar);
                    return seen && std::abs(*seen - expected) <= NEAR_PX;
                },
                10s))
                << "the pointer at " << x << ", the thumb at " << seen.value_or(-1);
            last = x;
        }
        pointer("mouseup", QPoint(last, bar.y));
    }
};

TEST_F(PlayerBarEndToEnd, the_seek_and_volume_thumbs_stay_under_the_pointer_when_dragged_from_afar) {
    ASSERT_NE(start_app(), 0u) << m_apps.output();
    wait_until_still();
    // The position stands at 0:00 (the thumb at 628): pressed 72 px to its right, then dragged both ways.
    drag_along(SEEK_BAR, 700, {710, 740, 680, 650, 790});
    // 162 px of 188 is 51.7 s of the minute.
    EXPECT_TRUE(shows_text(ELAPSED_TEXT, "0:51"));

    // The volume stands at 0.8 (the thumb near 1078): pressed 78 px to its left.
    drag_along(VOLUME_BAR, 1000, {1010, 1030, 1090, 1060, 1020});
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && std::abs(settings.value("volume", -1.0) - 32.0 / 112.0) < 0.01;
    })) << stored("tolvex.settings").dump();
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
