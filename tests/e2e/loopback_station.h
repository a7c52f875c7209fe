#pragma once
// A radio station on loopback for the tests of the real program: a tone made with ffmpeg as an MP3,
// served by python3's http.server on a free port of 127.0.0.1, and the queue entry that plays it.
// Test thread only; the server ends with the object.

#include <QProcess>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace tolvex::testing {

class LoopbackStation {
public:
    // Makes `seconds` of a `hertz` tone in `folder` and serves it; is_serving() tells whether it worked.
    LoopbackStation(const std::filesystem::path& folder, int hertz, int seconds);
    ~LoopbackStation();
    LoopbackStation(const LoopbackStation&) = delete;
    LoopbackStation& operator=(const LoopbackStation&) = delete;

    bool is_serving() const { return !m_address.empty(); }
    const std::string& address() const { return m_address; }
    // The stored track of the station, source "radio".
    nlohmann::json track(const std::string& title) const;

private:
    std::unique_ptr<QProcess> m_server;
    std::string m_address;
};

}  // namespace tolvex::testing
