// The classic player of the real program under Xvfb (no window manager): a data folder seeded with a
// generated skin, the classic player mode at double size with the equalizer and editor hidden, and a
// 440 Hz tone in the queue. Its own frameless window is 550 × 232; dragging its title strip moves it and
// it opens there again after a restart; a double press shades it (saved); the clutter bar's D halves it;
// the skin's play button plays into SDL's disk driver, and the window's pixels show the status light
// and the running digits change; its close button returns to the modern player. The volume thumb at its
// maximum dragged further right keeps the sound playing. Without a skin, the window's card, shaped by its
// rounded corners, and its "Modern" button, whose press closes the window it is in.

#include "audio/audio_fixtures.h"
#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QPainter>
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
using audio::testing::channel_of;
using audio::testing::read_f32_file;
using audio::testing::rms;

constexpr const char* WINDOW_NAME = "Winamp \u2014 Fixture";
constexpr const char* NO_SKIN_WINDOW_NAME = "Winamp";
// The song title's display at double size: its text longer than the display scrolls, a step every 33 ms,
// for as long as the window is open, so two grabs a step apart differ there whatever else has settled.
constexpr QRect MARQUEE_AT_DOUBLE_SIZE(111 * 2, 27 * 2, 154 * 2, 6 * 2);

class ClassicPlayerEndToEnd : public EndToEndTest {
protected:
    fs::path data() const { return m_root.path() / "data"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }
    fs::path tone() const { return m_root.path() / "tone.wav"; }

    bool make_tone() { return make_sine_file(tone(), 440, 60); }

    void seed(double volume = 0.8) {
        fs::create_directories(data() / "Skins");
        std::ofstream(data() / "Skins" / "Fixture.wsz", std::ios::binary) << presentable_skin(210, "Fixture");
        const nlohmann::json track = {{"id", "tone"},         {"source", "local"},
                                      {"title", "Tone"},      {"artist", "Test signal"},
                                      {"duration_ms", 60000}, {"locator", tone().string()}};
        const nlohmann::json queue = nlohmann::json::array({nlohmann::json::array({track}), 0});
        const nlohmann::json settings = {
            {"player_mode", "winamp"},
            {"active_skin", "Fixture.wsz"},
            {"winamp_scale", 2.0},
            {"volume", volume},
            {"winamp", {{"show_eq", false}, {"show_playlist", false}}},
        };
        std::ofstream(data() / "storage.json")
            << nlohmann::json{{"tolvex.player.queue", queue.dump()}, {"tolvex.settings", settings.dump()}}.dump();
    }

    // The classic player chosen, no skin installed: the window shows its "No skin chosen" card.
    void seed_without_skin() {
        fs::create_directories(data());
        const nlohmann::json settings = {{"player_mode", "winamp"}};
        std::ofstream(data() / "storage.json") << nlohmann::json{{"tolvex.settings", settings.dump()}}.dump();
    }

    void start(const char* window_name = WINDOW_NAME) {
        m_main = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = data(),
                                                           .audio_driver = "disk",
                                                           .log = "info",
                                                           .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
        ASSERT_NE(m_main, 0u) << m_apps.output();
        ASSERT_TRUE(wait_for([&] { return !s_x->windows_named(window_name).empty(); }, 20s)) << m_apps.output();
        m_window = s_x->windows_named(window_name).front();
        // No window manager stacks the windows: the main window, which covers the screen's middle, may
        // lie over the classic one, and may still be mapped after it (raised again until it stays under).
        ASSERT_TRUE(wait_for(
            [&] {
                if (s_x->xdotool({"windowraise", std::to_string(m_window)}).exit_code != 0)
                    return false;
                return !s_x->stacking_order().empty() && s_x->stacking_order().front() == m_window;
            },
            10s));
    }

    QRect placed() { return s_x->geometry(m_window).value_or(QRect()); }

    bool size_is(int w, int h) {
        return wait_for([&] { return placed().size() == QSize(w, h); }, 10s);
    }

    void click(QPoint at, int repeat = 1) {
        const QPoint screen = placed().topLeft() + at;
        ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click",
                                "--repeat", std::to_string(repeat), "--delay", "60", "1"})
                      .exit_code,
                  0);
    }

    QImage grab() {
        const QRect at = placed();
        const fs::path file = m_root.path() / "grab.png";
        (void)run_command("import", {"-window", std::to_string(m_window), file.string()}, s_x->environment(), 20s);
        QImage image(QString::fromStdString(file.string()));
        if (image.isNull() || image.size() != at.size())
            return {};
        return image;
    }

    // Two grabs in a row, at the same place, are the same outside `moving` (at most ten grabs).
    bool stands_still(QRect moving = {}) {
        QRect where = placed();
        QImage last = without(grab(), moving);
        for (int i = 0; i < 10; ++i) {
            const QImage now = without(grab(), moving);
            if (!now.isNull() && now == last && placed() == where)
                return true;
            last = now;
            where = placed();
        }
        return false;
    }

    // A grab with `area` painted over, so what moves there by design does not count.
    // (The picture is read as ImageMagick wrote it, often with a palette, where no painter draws.)
    static QImage without(const QImage& grabbed, QRect area) {
        if (grabbed.isNull() || area.isEmpty())
            return grabbed;
        QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
        QPainter(&image).fillRect(area, Qt::black);
        return image;
    }

    // A small region of a grab, to compare.
    static QImage region(const QImage& image, QRect r) { return image.isNull() ? QImage() : image.copy(r); }

    std::uintmax_t captured_bytes() const {
        std::error_code error;
        const auto size = fs::file_size(capture(), error);
        return error ? 0 : size;
    }

    // The left channel of the captured sound (f32 stereo at 44.1 kHz) from `from` frames on, `count`
    // frames long, once the capture holds it; empty when it never does.
    std::vector<float> captured_sound(std::size_t from, std::size_t count) {
        if (!wait_for([&] { return captured_bytes() / FRAME_BYTES >= from + count; }, 20s))
            return {};
        const std::vector<float> left = channel_of(read_f32_file(capture()), 0);
        if (left.size() < from + count)
            return {};
        return {left.begin() + std::ptrdiff_t(from), left.begin() + std::ptrdiff_t(from + count)};
    }
    static constexpr std::size_t FRAME_BYTES = 8;
    static constexpr std::size_t RATE = 44'100;

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_main = 0;
    unsigned long m_window = 0;
};

TEST_F(ClassicPlayerEndToEnd, the_skinned_window_moves_shades_halves_and_plays) {
    ASSERT_TRUE(make_tone()) << "ffmpeg could not make the tone";
    seed();
    start();
    ASSERT_TRUE(size_is(550, 232)) << placed().width() << "x" << placed().height();
    const auto hints = run_command("xprop", {"-id", std::to_string(m_window), "_MOTIF_WM_HINTS"}, s_x->environment());
    // Flags (decorations given), functions, decorations: none.
    EXPECT_NE(hints.output.find("= 0x2, 0x1, 0x0"), std::string::npos) << hints.output;

    // Drag the title strip by (120, 80).
    const QRect before = placed();
    const QPoint from = before.topLeft() + QPoint(200, 14);
    ASSERT_EQ(s_x->xdotool({"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y())}).exit_code, 0);
    ASSERT_EQ(s_x->xdotool({"mousedown", "1"}).exit_code, 0);
    for (int i = 1; i <= 8; ++i)
        (void)s_x->xdotool({"mousemove", std::to_string(from.x() + 15 * i), std::to_string(from.y() + 10 * i)});
    (void)s_x->xdotool({"mouseup", "1"});
    EXPECT_TRUE(wait_for([&] { return placed().topLeft() == before.topLeft() + QPoint(120, 80); }, 10s))
        << before.x() << "," << before.y() << " to " << placed().x() << "," << placed().y();
    const QPoint moved = placed().topLeft();
    ASSERT_TRUE(wait_for([&] { return !stored_value(data(), "kyv.window:winamp").is_null(); }, 10s));
    EXPECT_EQ(m_apps.stop(20s), 0);
    start();
    EXPECT_TRUE(wait_for([&] { return placed().topLeft() == moved; }, 10s)) << placed().x() << "," << placed().y();

    // A double press shades the window, and the setting is saved.
    click(QPoint(200, 14), 2);
    ASSERT_TRUE(size_is(550, 28)) << placed().width() << "x" << placed().height();
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings["winamp"].value("main_shaded", false);
    }));
    click(QPoint(80, 14), 2);  // left of the shaded controls
    ASSERT_TRUE(size_is(550, 232));

    // The clutter bar's D: back to scale 1.
    click(QPoint((10 + 4) * 2, (22 + 25 + 4) * 2));
    ASSERT_TRUE(size_is(275, 116)) << placed().width() << "x" << placed().height();

    // The skin's play button plays; the status light and the digits change.
    const QImage stopped = grab();
    ASSERT_FALSE(stopped.isNull());
    click(QPoint(39 + 11, 88 + 9));
    ASSERT_TRUE(wait_for([&] { return captured_bytes() > 100'000; }, 20s)) << "no sound reached the audio device";
    const QRect light(26, 28, 9, 9);
    const QRect digits(48, 26, 51, 13);
    EXPECT_TRUE(wait_for([&] { return region(grab(), light) != region(stopped, light); }, 10s));
    const QImage first = grab();
    EXPECT_TRUE(wait_for([&] { return region(grab(), digits) != region(first, digits); }, 10s));
    const auto grown = captured_bytes();
    EXPECT_TRUE(wait_for([&] { return captured_bytes() > grown; }, 10s));

    // The skin's close button with the main window showing: back to the modern player, saved, and the
    // classic window goes away while the program runs on.
    click(QPoint(264 + 4, 3 + 4));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(WINDOW_NAME).empty(); }, 10s));
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings.value("player_mode", "") == "modern";
    }));
    EXPECT_NE(m_apps.process_id(), 0);
    EXPECT_EQ(m_apps.stop(20s), 0);
}

TEST_F(ClassicPlayerEndToEnd, the_volume_at_its_maximum_dragged_further_right_keeps_the_sound) {
    ASSERT_TRUE(make_tone()) << "ffmpeg could not make the tone";
    seed(1.0);
    start();
    ASSERT_TRUE(size_is(550, 232)) << placed().width() << "x" << placed().height();
    ASSERT_TRUE(stands_still(MARQUEE_AT_DOUBLE_SIZE));
    click(QPoint((39 + 11) * 2, (88 + 9) * 2));
    ASSERT_TRUE(wait_for([&] { return captured_bytes() > 100'000; }, 20s)) << "no sound reached the audio device";
    const double before = rms(captured_sound(captured_bytes() / FRAME_BYTES, RATE / 2));
    ASSERT_GT(before, 0.05) << "the tone is not heard";

    // The thumb's centre at the right end of the 68 px track (14 px thumb), at double size; 60 px further.
    const QPoint from = placed().topLeft() + QPoint((107 + 68 - 7) * 2, (57 + 6) * 2);
    ASSERT_EQ(s_x->xdotool({"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y())}).exit_code, 0);
    ASSERT_EQ(s_x->xdotool({"mousedown", "1"}).exit_code, 0);
    for (int i = 1; i <= 6; ++i)
        (void)s_x->xdotool({"mousemove", std::to_string(from.x() + 10 * i), std::to_string(from.y())});
    ASSERT_EQ(s_x->xdotool({"mouseup", "1"}).exit_code, 0);

    // Half a second of sound from a second after the release: as loud as before.
    const std::size_t released = captured_bytes() / FRAME_BYTES;
    const double after = rms(captured_sound(released + RATE, RATE / 2));
    EXPECT_NEAR(after, before, before * 0.1) << "the drag changed the volume";
    const auto settings = stored_value(data(), "tolvex.settings");
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(settings.value("volume", -1.0), 1.0);
    EXPECT_EQ(m_apps.stop(20s), 0);
}

TEST_F(ClassicPlayerEndToEnd, the_no_skin_cards_modern_button_closes_its_window_and_the_program_runs_on) {
    seed_without_skin();
    start(NO_SKIN_WINDOW_NAME);
    ASSERT_TRUE(size_is(340, 158)) << placed().width() << "x" << placed().height();
    // The window takes its content's size after it opens: wait until it stands still where it is.
    ASSERT_TRUE(stands_still());
    // Shaped by the card's rounded corners, so no desktop without a compositor shows them black.
    std::optional<QRegion> shape;
    ASSERT_TRUE(wait_for([&] { return (shape = s_x->bounding_shape(m_window)).has_value(); }, 10s)) << "not shaped";
    for (const QPoint corner : {QPoint(0, 0), QPoint(339, 0), QPoint(0, 157), QPoint(339, 157)})
        EXPECT_FALSE(shape->contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept : {QPoint(170, 0), QPoint(0, 79), QPoint(170, 79), QPoint(339, 79)})
        EXPECT_TRUE(shape->contains(kept)) << kept.x() << "," << kept.y();
    // The press's handler switches to the modern player, which closes the window that the press is in.
    click(QPoint(213, 116));  // "Modern", right of "Install skin…" on the card's last row
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings.value("player_mode", "") == "modern";
    }));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(NO_SKIN_WINDOW_NAME).empty(); }, 10s));
    EXPECT_FALSE(s_x->windows_named("Tolvex").empty()) << "the main window stays";
    // Pointer input after the window went: the program keeps running and stops normally.
    (void)s_x->xdotool({"mousemove", "5", "5"});
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
