#include "e2e/app_process.h"

#include "support/temp_folder.h"

#include <QElapsedTimer>

#include <algorithm>
#include <fstream>

namespace tolvex::testing {

std::unique_ptr<XSession> EndToEndTest::s_x;

QProcessEnvironment app_environment(const XSession& x, const AppLaunch& launch) {
    auto environment = x.environment();
    environment.insert("TOLVEX_DATA_DIR", QString::fromStdString(launch.data_folder.string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("SDL_AUDIODRIVER", QString::fromStdString(launch.audio_driver));
    // No session bus: the media controls and the desktop portal are simply not there.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvex-e2e");
    environment.insert("TOLVEX_LOG", QString::fromStdString(launch.log));
    for (const auto& [name, value] : launch.extra)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    return environment;
}

nlohmann::json storage_file(const std::filesystem::path& data_folder) {
    // A large value stands in its own file, named by the small file: read in, as if it stood there. The
    // program replaces the small file whole and then removes the files it no longer names, so a small
    // file read just before a replace may name a file that is gone by the time it is read: read both
    // again until every file named is there with the length the small file gives.
    constexpr int ATTEMPTS = 50;
    nlohmann::json file;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        file = nlohmann::json::parse(read_file(data_folder / "storage.json"), nullptr, false);
        if (!file.is_object())
            return file;
        bool whole = true;
        for (auto& [key, value] : file.items()) {
            if (!value.is_object() || !value.contains("file") || !value["file"].is_string())
                continue;
            std::string text = read_file(data_folder / "Storage" / value["file"].get<std::string>());
            const auto bytes = value.value("bytes", nlohmann::json());
            whole = whole && bytes.is_number_unsigned() && bytes.get<std::uint64_t>() == text.size();
            value = std::move(text);
        }
        if (whole)
            return file;
    }
    return file;
}

bool make_sine_file(const std::filesystem::path& file, int frequency_hz, int seconds,
                    const std::vector<std::pair<std::string, std::string>>& tags, int sample_rate) {
    std::vector<std::string> arguments{
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "lavfi",
        "-i",           "sine=frequency=" + std::to_string(frequency_hz) + ":duration=" + std::to_string(seconds),
        "-ar",          std::to_string(sample_rate)};
    for (const auto& [name, value] : tags) {
        arguments.push_back("-metadata");
        arguments.push_back(name + "=" + value);
    }
    arguments.push_back(file.string());
    return run_command("ffmpeg", arguments, QProcessEnvironment::systemEnvironment(), std::chrono::seconds(30))
               .exit_code == 0;
}

void write_queued_track(const std::filesystem::path& data_folder, const nlohmann::json& track) {
    const nlohmann::json queue = nlohmann::json::array({nlohmann::json::array({track}), 0});
    std::filesystem::create_directories(data_folder);
    std::ofstream(data_folder / "storage.json") << nlohmann::json{{"tolvex.player.queue", queue.dump()}}.dump();
}

nlohmann::json stored_value(const std::filesystem::path& data_folder, const std::string& key) {
    const auto file = storage_file(data_folder);
    if (!file.is_object() || !file.contains(key) || !file[key].is_string())
        return nullptr;
    return nlohmann::json::parse(file[key].get<std::string>(), nullptr, false);
}

AppProcesses::~AppProcesses() {
    for (auto& app : m_apps)
        if (app->state() != QProcess::NotRunning) {
            app->kill();
            app->waitForFinished(5000);
        }
}

unsigned long AppProcesses::start(const XSession& x, const QProcessEnvironment& environment) {
    return start(x, environment, TOLVEX_BINARY);
}

unsigned long AppProcesses::start(const XSession& x, const QProcessEnvironment& environment,
                                  const std::string& program) {
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(environment);
    app->setProcessChannelMode(QProcess::MergedChannels);
    app->start(QString::fromStdString(program), {});
    if (!app->waitForStarted(5000))
        return 0;
    m_apps.push_back(std::move(app));
    m_output.clear();
    unsigned long window = 0;
    wait_for([&] {
        const auto found = x.windows_named("Tolvex");
        window = found.empty() ? 0 : found.front();
        return window != 0;
    });
    return window;
}

int AppProcesses::stop(std::chrono::milliseconds limit) {
    if (m_apps.empty())
        return -1;
    QProcess& app = *m_apps.back();
    app.terminate();
    if (!app.waitForFinished(int(limit.count())))
        return -1;
    m_output += app.readAll().toStdString();
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

void AppProcesses::kill_hard() {
    if (m_apps.empty())
        return;
    QProcess& app = *m_apps.back();
    app.kill();
    (void)app.waitForFinished(15000);
    m_output += app.readAll().toStdString();
}

int AppProcesses::wait_for_exit(std::chrono::milliseconds limit) {
    if (m_apps.empty())
        return -1;
    QProcess& app = *m_apps.back();
    if (!app.waitForFinished(int(limit.count())))
        return -1;
    m_output += app.readAll().toStdString();
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

int AppProcesses::answer_dialog(const XSession& x, unsigned long window, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    // A key pressed before the dialog has the focus is lost, so the key comes again until the run ends.
    int code = -1;
    (void)wait_for(
        [&] {
            (void)x.xdotool({"windowfocus", "--sync", std::to_string(window), "key", "Return"});
            code = wait_for_exit(500ms);
            return code != -1;
        },
        limit);
    return code;
}

long long AppProcesses::process_id() const {
    return m_apps.empty() ? 0 : m_apps.back()->processId();
}

const std::string& AppProcesses::output() {
    if (m_apps.empty())
        return m_output;
    QProcess& app = *m_apps.back();
    // Without an event loop the pipe is read only while waiting on it.
    if (app.state() == QProcess::Running)
        (void)app.waitForReadyRead(20);
    m_output += app.readAll().toStdString();
    return m_output;
}

bool AppProcesses::wait_for_output(const std::string& text) {
    // Waits on the program's pipe itself: each line it writes wakes this at once.
    QElapsedTimer timer;
    timer.start();
    while (output().find(text) == std::string::npos) {
        if (m_apps.empty() || m_apps.back()->state() != QProcess::Running || timer.elapsed() > STATE_WAIT.count())
            return output().find(text) != std::string::npos;
        (void)m_apps.back()->waitForReadyRead(int(std::max<qint64>(1, STATE_WAIT.count() - timer.elapsed())));
    }
    return true;
}

std::size_t AppProcesses::count_in_output(const std::string& text) {
    const std::string& all = output();
    std::size_t count = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

}  // namespace tolvex::testing
