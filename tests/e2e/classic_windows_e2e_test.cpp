// The classic windows of the real program under a window manager (openbox on its own Xvfb), as a user on
// a 1600 × 900 screen meets them: the three windows at double size do not fit, so the column comes up at
// one and a half in the screen's middle, in front of the main window, shaped by the skin's region.txt
// (the X shape extension, no compositor); the shuffle toggle writes the setting, a drag on the position
// bar seeks as far as the pointer went, and after a kill -9 with the window half off the screen a restart
// puts it back inside. With TOLVEX_SCREENSHOT_DIR set and the shared folder of real skins beside the
// repository, pictures of two of them at scale 1 and 2 are kept there (classic-<skin>-<scale>x.png).

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_set>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path source_folder() {
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(".");
}

// Whether the picture holds a drawn skin in the window's place (its centre `window` big, past a margin
// of 12 px): a skin's bitmaps have dozens of colours, a window not painted yet one or two.
bool shows_a_drawn_skin(const fs::path& picture, QSize window) {
    const QImage image(QString::fromStdString(picture.string()));
    if (image.isNull())
        return false;
    std::unordered_set<QRgb> colours;
    for (int y = 12; y < std::min(image.height(), 12 + window.height()); y += 3)
        for (int x = 12; x < std::min(image.width(), 12 + window.width()); x += 3)
            if (colours.insert(image.pixel(x, y)).second && colours.size() >= 32)
                return true;
    return false;
}

// Waits are long because the suite may share a loaded machine; each ends as soon as it holds.

// The managed windows from the bottom of the stack to its top, as the window manager keeps them.
std::vector<unsigned long> client_stacking(const XSession& x) {
    const auto result = run_command("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, x.environment());
    std::vector<unsigned long> order;
    std::istringstream words(result.output.substr(std::min(result.output.find('#'), result.output.size())));
    for (std::string word; words >> word;)
        if (word.starts_with("0x"))
            order.push_back(std::stoul(word, nullptr, 16));
    return order;
}

class ClassicWindowsFixture : public ::testing::Test {
protected:
    static std::unique_ptr<XSession> start_session(QSize screen) {
        auto x = std::make_unique<XSession>(screen);
        if (x->is_running() && !x->start_window_manager())
            x.reset();
        return x;
    }

    fs::path data() const { return m_root.path() / "data"; }

    // The settings and, when given, a queue of that one track, current.
    void seed(const nlohmann::json& settings, const nlohmann::json& track = nullptr) {
        fs::create_directories(data() / "Skins");
        nlohmann::json storage{{"tolvex.settings", settings.dump()}};
        if (!track.is_null())
            storage["tolvex.player.queue"] = nlohmann::json::array({nlohmann::json::array({track}), 0}).dump();
        std::ofstream(data() / "storage.json") << storage.dump();
    }

    // Starts the program and waits for the classic window of that title, in front of the main window.
    unsigned long start(const XSession& x, const std::string& title) {
        m_main = m_apps.start(
            x, app_environment(
                   x, {.data_folder = data(), .audio_driver = "disk", .extra = {{"SDL_DISKAUDIOFILE", "/dev/null"}}}));
        if (m_main == 0 || !wait_for([&] { return !x.windows_named(title).empty(); }))
            return 0;
        return x.windows_named(title).front();
    }

    QRect placed(const XSession& x, unsigned long window) const { return x.geometry(window).value_or(QRect()); }

    void click(const XSession& x, unsigned long window, QPointF at) {
        const QPoint screen = placed(x, window).topLeft() + at.toPoint();
        ASSERT_EQ(
            x.xdotool({"mousemove", "--sync", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"})
                .exit_code,
            0);
    }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_main = 0;
};

class ClassicWindowsEndToEnd : public ClassicWindowsFixture {
protected:
    static void SetUpTestSuite() { s_x = start_session(QSize(1600, 900)); }
    static void TearDownTestSuite() { s_x.reset(); }

    void SetUp() override {
        if (!s_x)
            GTEST_SKIP() << "Xvfb or openbox could not be started (scripts/setup.sh installs them)";
    }

    std::optional<std::uint64_t> stored_position() {
        const auto position = stored_value(data(), "tolvex.player.position");
        if (!position.is_object() || !position.contains("ms"))
            return std::nullopt;
        return position["ms"].get<std::uint64_t>();
    }

    bool position_near(double ms, double within) {
        return wait_for(
            [&] {
                const auto now = stored_position();
                return now && std::abs(double(*now) - ms) <= within;
            },
            30s);
    }

    static std::unique_ptr<XSession> s_x;
};

std::unique_ptr<XSession> ClassicWindowsEndToEnd::s_x;

constexpr const char* FIXTURE_TITLE = "Winamp \u2014 Fixture";

TEST_F(ClassicWindowsEndToEnd, the_column_fits_comes_up_in_front_shaped_and_its_controls_work) {
    const fs::path tone = m_root.path() / "tone.wav";
    ASSERT_TRUE(make_sine_file(tone, 440, 60)) << "ffmpeg could not make the tone";
    seed({{"player_mode", "winamp"}, {"active_skin", "Fixture.wsz"}, {"winamp_scale", 2.0}},
         {{"id", "tone"},
          {"source", "local"},
          {"title", "Tone"},
          {"artist", "Test signal"},
          {"duration_ms", 60000},
          {"locator", tone.string()}});
    // The generated skin's region cuts three pixels off each corner of the main window.
    std::ofstream(data() / "Skins" / "Fixture.wsz", std::ios::binary) << presentable_skin(30, "Fixture");
    const unsigned long window = start(*s_x, FIXTURE_TITLE);
    ASSERT_NE(window, 0u) << m_apps.output();

    // 116 + 116 + 232 skin pixels: 928 px at double size, so one and a half, in the screen's middle.
    const QRect screen(0, 0, 1600, 900);
    ASSERT_TRUE(wait_for([&] { return placed(*s_x, window).size() == QSize(413, 696); }, 30s))
        << placed(*s_x, window).width() << "x" << placed(*s_x, window).height();
    // The window manager may place it a moment after it took its size.
    const QPoint centred((1600 - 413) / 2, (900 - 696) / 2);
    EXPECT_TRUE(wait_for([&] { return placed(*s_x, window).topLeft() == centred; }))
        << placed(*s_x, window).x() << "," << placed(*s_x, window).y();
    EXPECT_TRUE(screen.contains(placed(*s_x, window)));
    // In front of the main window.
    EXPECT_TRUE(wait_for(
        [&] {
            const auto order = client_stacking(*s_x);
            const auto main = std::ranges::find(order, m_main);
            const auto classic = std::ranges::find(order, window);
            return main != order.end() && classic != order.end() && classic > main;
        },
        30s));

    // Shaped: the corners are cut, the windows under the main one are whole.
    const auto shape = s_x->bounding_shape(window);
    ASSERT_TRUE(shape.has_value()) << "the classic window has no shape";
    EXPECT_FALSE(shape->contains(QPoint(0, 0)));
    EXPECT_FALSE(shape->contains(QPoint(412, 0)));
    EXPECT_TRUE(shape->contains(QPoint(5, 0)));
    EXPECT_TRUE(shape->contains(QPoint(206, 87)));
    EXPECT_TRUE(shape->contains(QPoint(0, 174)));
    EXPECT_TRUE(shape->contains(QPoint(412, 695)));

    // The shuffle toggle writes the setting.
    const float s = 1.5f;
    click(*s_x, window, QPointF((164 + 23.5) * s, (89 + 7.5) * s));
    EXPECT_TRUE(wait_for(
        [&] {
            const auto settings = stored_value(data(), "tolvex.settings");
            return settings.is_object() && settings.value("shuffle", false);
        },
        30s));

    // Play, pause, then a press at a quarter of the position bar and a drag from there to its half.
    click(*s_x, window, QPointF((39 + 11) * s, (88 + 9) * s));
    ASSERT_TRUE(wait_for([&] { return stored_position().value_or(0) > 0; })) << "nothing played";
    click(*s_x, window, QPointF((62 + 11) * s, (88 + 9) * s));
    const double travel = 219 * s;
    const double track_left = 16 * s + 14.5 * s;
    const QPoint from = placed(*s_x, window).topLeft() + QPointF(track_left + travel / 4, 77 * s).toPoint();
    click(*s_x, window, QPointF(track_left + travel / 4, 77 * s));
    // One pixel of travel is 60 s / 328.5.
    const double pixel_ms = 60'000 / travel;
    EXPECT_TRUE(position_near(15'000, 2 * pixel_ms)) << stored_position().value_or(0);
    // The pointer is already there from the press.
    ASSERT_EQ(s_x->xdotool({"mousedown", "1"}).exit_code, 0);
    for (int i = 1; i <= 10; ++i)
        (void)s_x->xdotool(
            {"mousemove", std::to_string(from.x() + int(travel / 4 * i / 10)), std::to_string(from.y())});
    (void)s_x->xdotool({"mouseup", "1"});
    EXPECT_TRUE(position_near(30'000, 2 * pixel_ms)) << stored_position().value_or(0);

    // Half off the bottom of the screen, killed once the place is kept: back inside after a restart.
    ASSERT_EQ(s_x->xdotool({"windowmove", std::to_string(window), "900", "600"}).exit_code, 0);
    ASSERT_TRUE(wait_for(
        [&] {
            const auto kept = stored_value(data(), "kyv.window:winamp");
            return kept.is_object() && kept.value("y", 0) >= 500;
        },
        30s))
        << stored_value(data(), "kyv.window:winamp").dump();
    ASSERT_EQ(::kill(pid_t(m_apps.process_id()), SIGKILL), 0);
    (void)m_apps.wait_for_exit(10s);
    const unsigned long again = start(*s_x, FIXTURE_TITLE);
    ASSERT_NE(again, 0u) << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return screen.contains(placed(*s_x, again)); }, 30s))
        << placed(*s_x, again).x() << "," << placed(*s_x, again).y() << " " << placed(*s_x, again).width() << "x"
        << placed(*s_x, again).height();
    EXPECT_EQ(placed(*s_x, again).size(), QSize(413, 696));
    EXPECT_EQ(m_apps.stop(20s), 0);
}

// Pictures of real skins, on a screen that holds the column at double size.
class ClassicSkinPictures : public ClassicWindowsFixture {
protected:
    static void SetUpTestSuite() { s_x = start_session(QSize(1600, 1200)); }
    static void TearDownTestSuite() { s_x.reset(); }

    void SetUp() override {
        const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR");
        if (!folder)
            GTEST_SKIP() << "TOLVEX_SCREENSHOT_DIR is not set";
        m_pictures = folder;
        for (const fs::path& base : {source_folder() / "..", source_folder() / ".." / ".."})
            if (fs::is_directory(base / "shared" / "skins" / "classic"))
                m_skins = base / "shared" / "skins" / "classic";
        if (m_skins.empty())
            GTEST_SKIP() << "no folder of real classic skins beside the repository";
        if (!s_x)
            GTEST_SKIP() << "Xvfb or openbox could not be started";
    }

    static std::unique_ptr<XSession> s_x;
    fs::path m_pictures;
    fs::path m_skins;
};

std::unique_ptr<XSession> ClassicSkinPictures::s_x;

TEST_F(ClassicSkinPictures, two_real_skins_at_scale_one_and_two) {
    for (const std::string skin : {"gc-Game_Boy_Amp", "gc-Liquid"}) {
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(skin + " " + std::to_string(scale));
            fs::remove_all(data());
            seed({{"player_mode", "winamp"}, {"active_skin", skin + ".wsz"}, {"winamp_scale", scale}});
            // Read in place: the data folder links to the shared file.
            fs::create_symlink(m_skins / (skin + ".wsz"), data() / "Skins" / (skin + ".wsz"));
            std::string title = skin;
            std::ranges::replace(title, '_', ' ');
            const unsigned long window = start(*s_x, "Winamp \u2014 " + title);
            ASSERT_NE(window, 0u) << m_apps.output();
            ASSERT_TRUE(wait_for([&] { return placed(*s_x, window).height() == 464 * scale; }, 30s));
            ASSERT_TRUE(s_x->bounding_shape(window).has_value()) << "not shaped";
            (void)s_x->xdotool({"mousemove", "0", "0"});
            // The window and a margin of the main window around it, where the cut corners show it.
            const QRect around = placed(*s_x, window).adjusted(-12, -12, 12, 12);
            const fs::path file = m_pictures / ("classic-" + skin + "-" + std::to_string(scale) + "x.png");
            // Grabbed again until the skin is drawn in it: a window not painted yet is one flat colour.
            EXPECT_TRUE(wait_for(
                [&] {
                    const auto grabbed =
                        run_command("import",
                                    {"-window", "root", "-crop",
                                     std::to_string(around.width()) + "x" + std::to_string(around.height()) + "+" +
                                         std::to_string(around.x()) + "+" + std::to_string(around.y()),
                                     "+repage", file.string()},
                                    s_x->environment(), 20s);
                    return grabbed.exit_code == 0 && shows_a_drawn_skin(file, around.size() - QSize(24, 24));
                },
                30s));
            EXPECT_EQ(m_apps.stop(20s), 0);
        }
    }
}

}  // namespace
}  // namespace tolvex::testing
