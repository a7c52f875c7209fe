/*
 * Runs a private X server, and openbox on it when asked, as child processes, and answers questions
 * about its windows by running small tools and reading the text they print. The constructor has to
 * learn a display number first, because environment() puts it into DISPLAY for the window manager
 * and for each query. run_command turns one child process into an exit code and its output, and
 * wait_for repeats a question until the state holds. The destructor stops the window manager
 * before the server.
 */
#include "e2e/x_session.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace tolvex::testing {

// Blocks the caller. The limit covers only the run itself: with the default of 10 s, a call can
// take up to 5 s to start, 10 s to run and 2 s to die after the kill.
CommandResult run_command(const std::string& program, const std::vector<std::string>& arguments,
                          const QProcessEnvironment& environment, std::chrono::milliseconds limit) {
    QProcess process;
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    process.setProcessEnvironment(environment);
    // Error text lands in the same output as the answer, so callers look at the exit code or the
    // form of a line before they trust a number.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(5000))
        return {};
    if (!process.waitForFinished(int(limit.count()))) {
        // The wait lets the killed child end, and what it printed before the limit is still
        // returned beside the -1.
        process.kill();
        process.waitForFinished(2000);
        return {-1, process.readAll().toStdString()};
    }
    // After a crash exitCode() means nothing, so a crash is reported as -1 as well.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The states waited for belong to other processes (the X server, the program, its files), which
    // send no event here, so they are asked again: soon at first, then every 50 ms.
    QElapsedTimer timer;
    timer.start();
    std::chrono::milliseconds pause(5);
    while (!done()) {
        // Asked once more after the limit, so a state reached in the meantime still counts. The
        // limit does not interrupt a call of `done` that is itself slow.
        if (timer.elapsed() > limit.count())
            return done();
        std::this_thread::sleep_for(pause);
        // The pauses run 5, 10, 20, 40 and then 50 ms, as the doubled 80 is cut to 50.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return true;
}

XSession::XSession(QSize screen) {
    // -displayfd makes the server take a free display number and write it to standard output; -noreset
    // keeps it from resetting when the last program closes, when the next one could not connect.
    const QString size = QString("%1x%2x24").arg(screen.width()).arg(screen.height());
    m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp", "-noreset"});
    if (!m_server.waitForStarted(5000))
        return;
    // The server writes its display number once it listens; each read blocks until output comes.
    std::string number;
    QElapsedTimer timer;
    timer.start();
    // The number may come in pieces, and only the newline shows that it is whole: "10" followed by
    // "1\n" is display 101, not 10. The loop also ends when the server exits or the time is up.
    while (number.find('\n') == std::string::npos && m_server.state() == QProcess::Running &&
           timer.elapsed() < STATE_WAIT.count()) {
        // Waits only for what is left of the limit: after 12 s of the 30, at most 18 s more.
        m_server.waitForReadyRead(int(STATE_WAIT.count() - timer.elapsed()));
        number += m_server.readAllStandardOutput().toStdString();
    }
    // stoi throws on text without a number or out of range. m_display then stays empty, which is
    // how is_running() reports a failed start.
    try {
        if (number.find('\n') != std::string::npos)
            m_display = std::stoi(number);
    } catch (...) {
    }
}

bool XSession::start_window_manager() {
    // Without a display number display() would give ":-1", which no server has.
    if (!is_running())
        return false;
    auto environment = this->environment();
    // A folder of its own for openbox's configuration: the system's defaults, never the user's.
    const auto folder = std::filesystem::temp_directory_path() / ("tolvex-openbox-" + display().substr(1));
    // The folder carries the display number without its colon, so display ":7" uses
    // tolvex-openbox-7 and sessions running side by side do not share one.
    std::filesystem::create_directories(folder);
    // Kept before openbox is started, so the destructor removes the folder even when the start
    // fails.
    m_wm_config = folder.string();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(folder.string()));
    m_window_manager.setProcessEnvironment(environment);
    m_window_manager.setProcessChannelMode(QProcess::MergedChannels);
    m_window_manager.start("openbox", {"--sm-disable"});
    if (!m_window_manager.waitForStarted(5000))
        return false;
    // A window manager that runs says so on the root window (EWMH's supporting-WM check).
    return wait_for([&] {
               // An exited openbox ends the wait at once instead of using up the limit. The state
               // check after wait_for then turns that early end into false.
               if (m_window_manager.state() != QProcess::Running)
                   return true;
               const auto check = run_command("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, this->environment());
               return check.output.find("window id #") != std::string::npos;
           }) &&
           m_window_manager.state() == QProcess::Running;
}

XSession::~XSession() {
    // The window manager is a client of the server, so it is asked to quit while its display still
    // exists. It gets 5 s to do so before it is killed.
    if (m_window_manager.state() != QProcess::NotRunning) {
        m_window_manager.terminate();
        if (!m_window_manager.waitForFinished(5000))
            m_window_manager.kill();
        m_window_manager.waitForFinished(2000);
    }
    // Removed only after openbox has been stopped, since it may still use the folder while it
    // runs. The error_code overload keeps a failed removal from throwing out of the destructor.
    if (m_wm_config) {
        std::error_code ignored;
        std::filesystem::remove_all(*m_wm_config, ignored);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

QProcessEnvironment XSession::environment() const {
    auto environment = QProcessEnvironment::systemEnvironment();
    // Replaces the DISPLAY inherited from the desktop the tests were started on, so the tools ask
    // this server and not that one.
    environment.insert("DISPLAY", QString::fromStdString(display()));
    return environment;
}

CommandResult XSession::xdotool(const std::vector<std::string>& arguments) const {
    return run_command("xdotool", arguments, environment());
}

std::vector<unsigned long> XSession::windows_named(const std::string& name) const {
    std::vector<unsigned long> found;
    const auto result = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
    std::istringstream lines(result.output);
    // Lines that do not begin with a digit, such as error text, are passed over. No match and a
    // failed search both give an empty list.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front())))
            found.push_back(std::stoul(line));
    return found;
}

std::optional<QRect> XSession::geometry(unsigned long window) const {
    const auto result = run_command("xwininfo", {"-id", std::to_string(window)}, environment());
    if (result.exit_code != 0)
        return std::nullopt;
    // Finds the label and takes the signed number after it. A window partly off the left edge
    // gives a negative one: "Absolute upper-left X:  -12" yields -12.
    auto field = [&](const char* label) -> std::optional<int> {
        std::smatch match;
        if (std::regex_search(result.output, match, std::regex(std::string(label) + R"(\s+(-?\d+))")))
            return std::stoi(match[1]);
        return std::nullopt;
    };
    const auto x = field("Absolute upper-left X:");
    const auto y = field("Absolute upper-left Y:");
    // The match is case-sensitive, so the "Border width:" line of xwininfo is not taken for this
    // one.
    const auto width = field("Width:");
    const auto height = field("Height:");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

bool XSession::is_viewable(unsigned long window) const {
    const auto result = run_command("xwininfo", {"-id", std::to_string(window)}, environment());
    // IsViewable also requires that the window's ancestors are mapped; a window mapped inside an
    // unmapped parent is IsUnviewable and gives false.
    return result.exit_code == 0 && result.output.find("Map State: IsViewable") != std::string::npos;
}

std::optional<QRegion> XSession::bounding_shape(unsigned long window) const {
    // Without the variable the script is looked for under the current directory, so the test then
    // has to run from the source root.
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    const std::filesystem::path script =
        (source ? std::filesystem::path(source) : std::filesystem::path(".")) / "tests/e2e/window_shape.py";
    const auto result = run_command("/usr/bin/python3", {script.string(), std::to_string(window)}, environment(),
                                    std::chrono::seconds(20));
    if (result.exit_code != 0 || result.output.starts_with("unshaped"))
        return std::nullopt;
    QRegion shape;
    std::istringstream lines(result.output);
    // Each four numbers are one rectangle, and the region is their union. A successful run that
    // prints none gives an empty region, which is not the same as nothing.
    for (int left, top, width, height; lines >> left >> top >> width >> height;)
        shape += QRect(left, top, width, height);
    return shape;
}

std::vector<unsigned long> XSession::stacking_order() const {
    // The root's children come from the bottom up; only the mapped ones are on the screen. A window
    // destroyed between the two questions is passed over.
    static constexpr const char* LIST_MAPPED =
        "from Xlib import X, display, error\n"
        "for w in reversed(display.Display().screen().root.query_tree().children):\n"
        "    try:\n"
        "        if w.get_attributes().map_state == X.IsViewable:\n"
        "            print(w.id)\n"
        "    except error.XError:\n"
        "        pass\n";
    std::vector<unsigned long> order;
    const auto result = run_command("/usr/bin/python3", {"-c", LIST_MAPPED}, environment());
    // A failed script gives an empty list, the same answer as a screen without mapped windows.
    if (result.exit_code != 0)
        return order;
    std::istringstream lines(result.output);
    for (unsigned long id = 0; lines >> id;)
        order.push_back(id);
    return order;
}

unsigned long XSession::focused_window() const {
    const auto result = xdotool({"getwindowfocus"});
    // The digit check keeps stoul from throwing on error text.
    if (result.exit_code != 0 || result.output.empty() || !std::isdigit(static_cast<unsigned char>(result.output[0])))
        return 0;
    return std::stoul(result.output);
}

}  // namespace tolvex::testing
