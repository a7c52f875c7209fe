#pragma once
// The real program as a child process of an end-to-end test: the environment each run gets (the
// session's display, the xcb platform, no session bus, a private data folder), starting it and waiting
// for its main window, its output read as it comes, stopping it with SIGTERM, and what it stored in
// "storage.json". Programs still running when the test ends are killed; the fixtures share one Xvfb
// per suite.
// Test thread only.

#include "e2e/x_session.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::testing {

struct AppLaunch {
    std::filesystem::path data_folder;
    std::string audio_driver = "dummy";  // SDL_AUDIODRIVER
    std::string log = "info";            // TOLVEX_LOG
    // Further variables of this run, set last.
    std::vector<std::pair<std::string, std::string>> extra = {};
};

// The environment of one run under `x`.
QProcessEnvironment app_environment(const XSession& x, const AppLaunch& launch);

// A sine tone made by ffmpeg at 44.1 kHz unless told (the format follows the file's ending), with these
// tags ("title", "artist", ...); false when it could not.
bool make_sine_file(const std::filesystem::path& file, int frequency_hz, int seconds,
                    const std::vector<std::pair<std::string, std::string>>& tags = {}, int sample_rate = 44'100);
// A data folder whose kept queue holds this one track, current: the program starts ready to play it.
void write_queued_track(const std::filesystem::path& data_folder, const nlohmann::json& track);

// The data folder's "storage.json", parsed; not an object when absent or unreadable.
nlohmann::json storage_file(const std::filesystem::path& data_folder);
// The JSON text stored under `key`, parsed; null while absent or not yet written.
nlohmann::json stored_value(const std::filesystem::path& data_folder, const std::string& key);

class AppProcesses {
public:
    AppProcesses() = default;
    ~AppProcesses();
    AppProcesses(const AppProcesses&) = delete;
    AppProcesses& operator=(const AppProcesses&) = delete;

    // Starts the program (TOLVEX_BINARY) and waits for its main window ("Tolvex"); the window's id, 0 when
    // none appeared. The output read so far starts afresh with each run.
    unsigned long start(const XSession& x, const QProcessEnvironment& environment);
    // The same with another copy of the program.
    unsigned long start(const XSession& x, const QProcessEnvironment& environment, const std::string& program);
    // SIGTERM to the last run, then the exit code of a normal exit (-1 for a crash or a hang past `limit`).
    int stop(std::chrono::milliseconds limit);
    // SIGKILL to the last run, as a crash or a power cut leaves it, and waits for it to be gone.
    void kill_hard();
    // Waits for the last run to end by itself: its exit code (-1 for a crash, or when it still runs after
    // `limit`, a safety bound).
    int wait_for_exit(std::chrono::milliseconds limit);
    // Closes the last run's dialog `window` as a user would, pressing Return on it until the run has
    // taken it and ended: its exit code (-1 when it still runs after `limit`).
    int answer_dialog(const XSession& x, unsigned long window, std::chrono::milliseconds limit);
    // The process id of the last run; 0 when none is running.
    long long process_id() const;
    // The last run's output so far, read as it comes.
    const std::string& output();
    bool wait_for_output(const std::string& text);
    std::size_t count_in_output(const std::string& text);

private:
    std::vector<std::unique_ptr<QProcess>> m_apps;
    std::string m_output;
};

// The base of the end-to-end fixtures: one Xvfb for the whole suite, and each test skipped when it could
// not be started.
class EndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_x = std::make_unique<XSession>(); }
    static void TearDownTestSuite() { s_x.reset(); }

    void SetUp() override {
        if (!s_x->is_running())
            GTEST_SKIP() << "Xvfb could not be started";
    }

    static std::unique_ptr<XSession> s_x;
};

}  // namespace tolvex::testing
