/*
 * Runs ffmpeg, then python3, in the constructor and builds the address from the port the server
 * prints. Each early return leaves the address empty, which is how a failed step shows.
 */
#include "e2e/loopback_station.h"

#include "e2e/x_session.h"

#include <QProcessEnvironment>

#include <chrono>

namespace tolvex::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

LoopbackStation::LoopbackStation(const fs::path& folder, int hertz, int seconds) {
    fs::create_directories(folder);
    if (run_command("ffmpeg",
                    {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "sine=frequency=" + std::to_string(hertz) + ":duration=" + std::to_string(seconds), "-c:a",
                     "libmp3lame", (folder / "station.mp3").string()},
                    QProcessEnvironment::systemEnvironment(), 30s)
            .exit_code != 0)
        return;
    m_server = std::make_unique<QProcess>();
    m_server->setWorkingDirectory(QString::fromStdString(folder.string()));
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, so the number is known only from the banner; -u
    // keeps python from buffering that banner.
    m_server->start("python3", {"-u", "-m", "http.server", "--bind", "127.0.0.1", "0"});
    if (!m_server->waitForStarted(10'000))
        return;
    std::string banner;
    // Output may come in pieces: the closing ") ..." means the port number before it is complete.
    const bool announced = wait_for([&] {
        m_server->waitForReadyRead(100);
        banner += m_server->readAll().toStdString();
        return banner.find(" port ") != std::string::npos && banner.find(") ...") != std::string::npos;
    });
    if (!announced)
        return;
    // 6 is the length of " port ", so "port 8123 (http" gives "8123".
    const auto at = banner.find(" port ") + 6;
    m_address = "http://127.0.0.1:" + banner.substr(at, banner.find(' ', at) - at) + "/station.mp3";
}

LoopbackStation::~LoopbackStation() {
    // m_server is null when ffmpeg failed.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->kill();
        m_server->waitForFinished(5'000);
    }
}

nlohmann::json LoopbackStation::track(const std::string& title) const {
    return {{"id", "station"}, {"source", "radio"}, {"title", title}, {"artist", ""}, {"locator", m_address}};
}

}  // namespace tolvex::testing
