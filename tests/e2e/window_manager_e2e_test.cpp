// The main window under a real window manager (openbox on the suite's Xvfb), driven with the pointer as
// a user would: the window draws its own minimise, maximise and close buttons at the end of its title
// strip, a double press on the strip maximises and restores, and a drag from an edge or a corner resizes
// through the window manager, never below the minimum size. With TOLVEX_SCREENSHOT_DIR set, pictures of
// the window in the light and the dark appearance are kept there.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tolvex::testing {
namespace {

constexpr QSize MINIMUM_SIZE(360, 520);
constexpr QSize SCREEN_SIZE(1600, 1000);
// The controls' centres from the window's top right corner: 28 px buttons 4 px apart, 10 px from the
// edge, in the middle of the 52 px strip.
constexpr int CLOSE_FROM_RIGHT = 10 + 14;
constexpr int MAXIMISE_FROM_RIGHT = CLOSE_FROM_RIGHT + 32;
constexpr int MINIMISE_FROM_RIGHT = MAXIMISE_FROM_RIGHT + 32;
constexpr int STRIP_MIDDLE = 26;

class WindowManagerEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_x = std::make_unique<XSession>();
        s_has_wm = s_x->is_running() && s_x->start_window_manager();
    }
    static void TearDownTestSuite() { s_x.reset(); }

    void SetUp() override {
        if (!s_x->is_running())
            GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(s_has_wm) << "openbox did not start (scripts/setup.sh installs it)";
    }

    unsigned long start_app(std::vector<std::pair<std::string, std::string>> extra = {}) {
        const auto environment = app_environment(*s_x, {.data_folder = m_data.path(), .extra = std::move(extra)});
        const unsigned long window = m_apps.start(*s_x, environment);
        if (window != 0)
            (void)wait_for([&] { return s_x->geometry(window).has_value(); });
        return window;
    }

    QRect geometry(unsigned long window) const { return s_x->geometry(window).value_or(QRect()); }
    bool wait_for_geometry(unsigned long window, const std::function<bool(QRect)>& done) const {
        return wait_for([&] { return done(geometry(window)); }, std::chrono::seconds(10));
    }

    // A press at a point of the window, in window pixels from its top left (negative x from its right).
    void click(unsigned long window, int x, int y, int presses = 1) {
        const QRect at = geometry(window);
        const int screen_x = x < 0 ? at.right() + 1 + x : at.left() + x;
        // One xdotool run: the move lands before the press. (--sync would wait for ever when the pointer
        // already stands there, as it does for a second press at one spot.)
        ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen_x), std::to_string(at.top() + y), "click",
                                "--repeat", std::to_string(presses), "--delay", "60", "1"})
                      .exit_code,
                  0);
    }

    // Presses at `from` (screen px), moves a first step and waits until the window manager has taken the
    // resize over (the window's geometry changes), then moves on in steps to `to` and lets go. The window
    // manager counts from where the pointer stood when the program asked it to resize, so what the pointer
    // moved before that (at most the first step) is not part of the resize.
    static constexpr int DRAG_STEPS = 10;
    void drag(unsigned long window, QPoint from, QPoint to, const std::function<bool()>& followed) {
        const QRect before = geometry(window);
        s_x->xdotool({"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y())});
        s_x->xdotool({"mousedown", "1"});
        for (int i = 1; i <= DRAG_STEPS; ++i) {
            const QPoint at = from + (to - from) * i / DRAG_STEPS;
            s_x->xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
            if (i == 1)
                (void)wait_for([&] { return geometry(window) != before; }, std::chrono::seconds(10));
        }
        for (int attempt = 0; attempt < 20 && !followed(); ++attempt) {
            s_x->xdotool({"mousemove", std::to_string(to.x() + (attempt % 2)), std::to_string(to.y())});
            s_x->xdotool({"mousemove", std::to_string(to.x()), std::to_string(to.y())});
            (void)wait_for(followed, std::chrono::milliseconds(300));
        }
        s_x->xdotool({"mouseup", "1"});
    }

    // Presses until the window's geometry satisfies `done` (at most five presses, each given 3 s): the
    // first press after the window changed size can land before the program has laid out the new size,
    // where the control it aims at has not moved to yet.
    bool press_until(unsigned long window, int x, int y, int presses, const std::function<bool(QRect)>& done) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            click(window, x, y, presses);
            if (wait_for([&] { return done(geometry(window)); }, std::chrono::seconds(3)))
                return true;
        }
        return false;
    }

    int stop_app() { return m_apps.stop(std::chrono::seconds(10)); }

    static std::unique_ptr<XSession> s_x;
    static bool s_has_wm;
    TempFolder m_data{"tolvex-wm-e2e"};
    AppProcesses m_apps;
};

std::unique_ptr<XSession> WindowManagerEndToEnd::s_x;
bool WindowManagerEndToEnd::s_has_wm = false;

TEST_F(WindowManagerEndToEnd, the_maximise_button_and_a_double_press_on_the_strip_maximise_and_restore) {
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    const QRect normal = geometry(window);
    ASSERT_EQ(normal.size(), QSize(1200, 800));

    EXPECT_TRUE(press_until(window, -MAXIMISE_FROM_RIGHT, STRIP_MIDDLE, 1,
                            [](QRect r) { return r == QRect(QPoint(0, 0), SCREEN_SIZE); }))
        << "maximised: " << geometry(window).width() << "x" << geometry(window).height();
    // Now the restore button.
    EXPECT_TRUE(press_until(window, -MAXIMISE_FROM_RIGHT, STRIP_MIDDLE, 1, [&](QRect r) { return r == normal; }))
        << "restored";

    // An empty stretch of the strip, right of the page's title.
    EXPECT_TRUE(press_until(window, 600, 12, 2, [](QRect r) { return r.size() == SCREEN_SIZE; }))
        << "double press maximises";
    EXPECT_TRUE(press_until(window, 600, 12, 2, [&](QRect r) { return r == normal; })) << "and restores";
    EXPECT_EQ(stop_app(), 0);
}

TEST_F(WindowManagerEndToEnd, the_minimise_button_minimises_and_the_close_button_quits) {
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    click(window, -MINIMISE_FROM_RIGHT, STRIP_MIDDLE);
    EXPECT_TRUE(wait_for([&] { return !s_x->is_viewable(window); })) << "still shown after minimise";
    ASSERT_EQ(s_x->xdotool({"windowactivate", "--sync", std::to_string(window)}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return s_x->is_viewable(window); }));

    click(window, -CLOSE_FROM_RIGHT, STRIP_MIDDLE);
    EXPECT_EQ(m_apps.wait_for_exit(std::chrono::seconds(15)), 0) << m_apps.output();
}

TEST_F(WindowManagerEndToEnd, dragging_an_edge_or_a_corner_resizes_and_never_below_the_minimum) {
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    const QRect start = geometry(window);

    // The right edge, 100 px further (less what the pointer moved before the resize began: the first step).
    const QPoint right_edge(start.right() - 1, start.center().y());
    constexpr int FIRST_STEP = 100 / DRAG_STEPS;
    drag(window, right_edge, right_edge + QPoint(100, 0),
         [&] { return geometry(window).width() >= start.width() + 100 - FIRST_STEP; });
    EXPECT_TRUE(wait_for_geometry(window, [&](QRect r) {
        return r.width() >= start.width() + 100 - FIRST_STEP && r.width() <= start.width() + 100 &&
               r.height() == start.height() && r.topLeft() == start.topLeft();
    })) << geometry(window).width();

    // The bottom right corner, far past the minimum: the window stops there.
    const QRect wider = geometry(window);
    const QPoint corner(wider.right() - 1, wider.bottom() - 1);
    drag(window, corner, corner - QPoint(1200, 700),
         [&] { return geometry(window).width() <= MINIMUM_SIZE.width() + 40; });
    EXPECT_TRUE(wait_for_geometry(window, [&](QRect r) { return r.size() == MINIMUM_SIZE; }))
        << geometry(window).width() << "x" << geometry(window).height();
    EXPECT_EQ(geometry(window).topLeft(), start.topLeft());
    EXPECT_EQ(stop_app(), 0);
}

// The strip's pixel under the centre of the close button differs clearly from the strip beside it.
bool shows_controls(const QImage& picture) {
    const QColor mark = picture.pixelColor(picture.width() - CLOSE_FROM_RIGHT, STRIP_MIDDLE);
    const QColor beside = picture.pixelColor(picture.width() - MINIMISE_FROM_RIGHT - 40, STRIP_MIDDLE);
    return std::abs(mark.lightness() - beside.lightness()) > 60;
}

class WindowPicture : public WindowManagerEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowPicture, shows_the_window_controls_in_the_appearance) {
    const std::string appearance = GetParam();
    const unsigned long window = start_app({{"TOLVEX_APPEARANCE", appearance}});
    ASSERT_NE(window, 0u);
    const auto picture_path = m_data.path() / ("main-window-openbox-" + appearance + ".png");
    QImage picture;
    QImage previous;
    // The first frames and the page's entrance may still be on their way: taken again until the controls
    // show and two pictures in a row are the same.
    (void)wait_for([&] {
        const auto taken =
            run_command("import", {"-window", std::to_string(window), picture_path.string()}, s_x->environment());
        if (taken.exit_code != 0 || !picture.load(QString::fromStdString(picture_path.string())))
            return false;
        const bool settled = shows_controls(picture) && picture == previous;
        previous = picture;
        return settled;
    });
    ASSERT_FALSE(picture.isNull()) << "ImageMagick's import took no picture";
    EXPECT_TRUE(shows_controls(picture));
    const QColor background = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    if (appearance == "dark")
        EXPECT_LT(background.lightness(), 80);
    else
        EXPECT_GT(background.lightness(), 180);
    if (const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR"); folder && *folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(picture_path, std::filesystem::path(folder) / picture_path.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(stop_app(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagerEndToEnd, WindowPicture, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tolvex::testing
