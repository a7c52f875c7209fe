/*
 * Drives the program's window from outside: xdotool sends clicks and keys, and the result is
 * judged by the lines the program writes to its output and by ffmpeg grabs of the screen.
 * start_app comes first, since it keeps the window id that clicks, shortcuts and grabs are aimed
 * at. Opening a route or sending a shortcut counts the matching output line beforehand and waits
 * for the count to rise, because the output holds the whole run. A picture is settled once two
 * grabs in a row are equal.
 */
#include "e2e/app_window_test.h"

#include "e2e/screen_text.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

namespace tolvex::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

unsigned long AppWindowTest::start_app() {
    const unsigned long window = m_apps.start(*s_x, app_environment());
    m_window = window;
    if (window == 0)
        return 0;
    // Finding the window by its name does not show that the shell is built, so the output line is
    // awaited too. A failure here is recorded, but the id is still returned.
    EXPECT_TRUE(wait_for([&] { return s_x->geometry(window).has_value(); })) << "the window has no geometry";
    EXPECT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
    return window;
}

int AppWindowTest::stop_app() {
    const int code = m_apps.stop(STATE_WAIT);
    m_output = m_apps.output();
    return code;
}

void AppWindowTest::click(QPoint at, int count) {
    const auto placed = s_x->geometry(m_window);
    ASSERT_TRUE(placed);
    // `at` counts from the window's top left corner: with the window at (200, 100), the point (30,
    // 40) is clicked at (230, 140) on the screen.
    const QPoint screen = placed->topLeft() + at;
    // One xdotool run: the move lands before the click. (--sync would wait for ever when the pointer
    // already stands there.)
    ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "--repeat",
                            std::to_string(count), "--delay", "80", "1"})
                  .exit_code,
              0);
}

void AppWindowTest::open_route(QPoint entry, const std::string& route) {
    const std::string word = "route: " + route;
    // A route opened earlier in the run has left its line already, so only one more line proves
    // that this click worked.
    const std::size_t before = m_apps.count_in_output(word);
    click(entry);
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output(word) > before; }))
        << "the sidebar entry did not open " << route << ": " << m_apps.output();
}

void AppWindowTest::move_pointer_away() {
    const auto placed = s_x->geometry(m_window);
    ASSERT_TRUE(placed);
    (void)s_x->xdotool({"mousemove", std::to_string(placed->center().x()), std::to_string(placed->y() + 20)});
}

void AppWindowTest::key(const std::string& chord) {
    ASSERT_EQ(s_x->xdotool({"key", chord}).exit_code, 0);
}

void AppWindowTest::shortcut(const std::string& chord, const std::string& logged) {
    // Without a window of its own, the key command below types into whichever window has the
    // focus.
    ASSERT_EQ(s_x->xdotool({"windowfocus", "--sync", std::to_string(m_window)}).exit_code, 0);
    const std::size_t before = m_apps.count_in_output("shortcut: " + logged);
    ASSERT_EQ(s_x->xdotool({"key", "--clearmodifiers", chord}).exit_code, 0);
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("shortcut: " + logged) > before; }))
        << chord << " did not reach the shell: " << m_apps.output();
}

void AppWindowTest::answer_picker(const std::string& title, const fs::path& path) {
    unsigned long picker = 0;
    ASSERT_TRUE(wait_for([&] {
        const auto found = s_x->windows_named(title);
        picker = found.empty() ? 0 : found.front();
        return picker != 0;
    })) << "the picker did not open";
    // Keys go to the window with the input focus, which the picker is given only once it is mapped.
    ASSERT_TRUE(wait_for([&] { return s_x->focused_window() == picker; }))
        << "the picker did not take the keyboard; the focus is on " << s_x->focused_window();
    ASSERT_EQ(s_x->xdotool({"type", "--delay", "20", path.string()}).exit_code, 0);
    key("Return");
}

::testing::AssertionResult AppWindowTest::shows_text(QRect area, const std::string& text) {
    // Kept outside the poll so that a failure can show the last reading; each try grabs the window
    // and reads it anew.
    std::string read;
    if (wait_for([&] {
            read = text_in(grab_window(*s_x, m_window, m_root.path()), area, m_root.path());
            return read.find(text) != std::string::npos;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" is not shown; OCR read \"" << read << "\"";
}

bool AppWindowTest::toasts_gone() {
    // False while no toast has been logged, and also with two shown and one gone. This looks once
    // and does not wait.
    const std::size_t shown = m_apps.count_in_output("toast shown: ");
    return shown > 0 && m_apps.count_in_output("toast gone: ") == shown;
}

bool AppWindowTest::grab_when_still(const fs::path& target) {
    const auto placed = m_window == 0 ? std::nullopt : s_x->geometry(m_window);
    if (!placed)
        return false;
    const fs::path previous = m_root.path() / "previous-grab.png";
    auto grab = [&](const fs::path& file) {
        (void)run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                           "-video_size", std::to_string(placed->width()) + "x" + std::to_string(placed->height()),
                           "-i", s_x->display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()),
                           "-frames:v", "1", file.string()},
                          s_x->environment(), 20s);
    };
    grab(previous);
    for (int grabs = 0; grabs < 10; ++grabs) {
        grab(target);
        if (read_file(target) == read_file(previous))
            return true;
        std::error_code ignored;  // no grab (no x11grab in this ffmpeg): no picture either
        // Each grab is compared with the one just before it, so movement only delays the result
        // while it lasts. After ten unequal pairs the answer is false.
        fs::copy_file(target, previous, fs::copy_options::overwrite_existing, ignored);
    }
    return false;
}

// A window that never settles does not fail the test; the wait just ends after the last try.
void AppWindowTest::wait_until_still() {
    (void)grab_when_still(m_root.path() / "still-grab.png");
}

void AppWindowTest::picture(const std::string& name) {
    const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR");
    if (folder != nullptr)
        (void)grab_when_still(fs::path(folder) / (name + ".png"));
}

}  // namespace tolvex::testing
