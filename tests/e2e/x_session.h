#pragma once
// A private X display for tests of the real program: Xvfb on a display number it picks itself, a window
// manager on it when a test asks (openbox, as a user's desktop would have one), and the small X tools
// around it (xdotool, xwininfo, xprop) run as child processes, each bounded in time.
// Test thread only.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::testing {

struct CommandResult {
    int exit_code = -1;
    std::string output;
};

// Runs a program to its end (at most `limit`); exit code -1 when it could not start or was stopped.
CommandResult run_command(const std::string& program, const std::vector<std::string>& arguments,
                          const QProcessEnvironment& environment,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

// How long a step's effect is waited for unless a test says: the program, Xvfb and the tools share a
// machine that may be starved by its neighbours, and each wait ends as soon as its state holds.
inline constexpr std::chrono::milliseconds STATE_WAIT = std::chrono::seconds(30);

// Calls `done` every 50 ms until it holds or `limit` passed; the last answer.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = STATE_WAIT);

class XSession {
public:
    // Starts Xvfb with one screen of that size; is_running() is false when it could not.
    explicit XSession(QSize screen = QSize(1600, 1000));
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool is_running() const { return m_display.has_value(); }
    // Starts openbox on the display (with no configuration of the user's) and waits until it manages
    // windows; false when it is not installed or did not come up.
    bool start_window_manager();
    std::string display() const { return ":" + std::to_string(m_display.value_or(-1)); }
    // The process environment with DISPLAY set to this session.
    QProcessEnvironment environment() const;

    // Ids of the viewable top-level windows whose name is exactly `name`.
    std::vector<unsigned long> windows_named(const std::string& name) const;
    // The window's rectangle on the screen, or nothing when it cannot be read.
    std::optional<QRect> geometry(unsigned long window) const;
    // The mapped top-level windows from the top-most down (a window the program made but never showed,
    // which Qt stacks on top of the others as it makes it, is left out).
    std::vector<unsigned long> stacking_order() const;
    // The window that has the keyboard's input focus (the client window under a window manager); 0 for
    // none or the root.
    unsigned long focused_window() const;
    // Whether the window is mapped and shown (a minimised window is not).
    bool is_viewable(unsigned long window) const;
    // The window's bounding shape from the shape extension, in its own coordinates (tests/e2e/
    // window_shape.py reads it); nothing for an unshaped window or a failed query.
    std::optional<QRegion> bounding_shape(unsigned long window) const;
    CommandResult xdotool(const std::vector<std::string>& arguments) const;

private:
    QProcess m_server;
    QProcess m_window_manager;
    std::optional<std::string> m_wm_config;  // the window manager's own configuration folder
    std::optional<int> m_display;
};

}  // namespace tolvex::testing
