#include "framework/log/log.h"

#include "framework/core/data_folder.h"
#include "framework/log/log_filter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>

namespace framework::log {

struct Capture::State {
    mutable std::mutex mutex;
    std::vector<Record> records;
};

namespace {

struct Logger {
    std::mutex mutex;
    std::optional<LogFilter> filter;
    bool file_output = true;
    bool file_failed = false;
    std::FILE* file = nullptr;
    std::vector<Capture::State*> captures;
};

Logger& logger() {
    static Logger* instance = new Logger();  // never destroyed: threads may log during exit
    return *instance;
}

const LogFilter& filter_locked(Logger& state) {
    if (!state.filter) {
        const char* text = std::getenv("TOLVEX_LOG");
        state.filter = LogFilter::parse(text ? text : "");
    }
    return *state.filter;
}

// Control characters from outside text (titles, file names) must not forge log lines.
std::string escape_controls(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (unsigned char c : message) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return buffer;
}

std::FILE* file_locked(Logger& state) {
    if (state.file || state.file_failed || !state.file_output)
        return state.file;
    if (!framework::core::ensure_data_folder()) {
        state.file_failed = true;
        return nullptr;
    }
    auto path = framework::core::data_folder() / "tolvex.log";
    state.file = std::fopen(path.c_str(), "a");
    if (!state.file)
        state.file_failed = true;
    return state.file;
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "?";
}

bool enabled(Level level, std::string_view target) {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    return !state.captures.empty() || filter_locked(state).allows(level, target);
}

void write(Level level, std::string_view target, std::string_view message) {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    for (auto* capture : state.captures) {
        std::lock_guard capture_lock(capture->mutex);
        capture->records.push_back({level, std::string(target), std::string(message)});
    }
    if (!filter_locked(state).allows(level, target))
        return;
    auto line = timestamp() + " " + std::string(level_name(level)) + " " + std::string(target) + ": " +
                escape_controls(message) + "\n";
    std::fputs(line.c_str(), stderr);
    if (auto* file = file_locked(state)) {
        std::fputs(line.c_str(), file);
        std::fflush(file);
    }
}

void reload_filter() {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    state.filter.reset();
}

void set_file_output(bool enabled) {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    state.file_output = enabled;
    if (!enabled && state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    state.file_failed = false;
}

Capture::Capture() : m_state(new State()) {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(m_state);
}

Capture::~Capture() {
    {
        auto& state = logger();
        std::lock_guard lock(state.mutex);
        std::erase(state.captures, m_state);
    }
    delete m_state;
}

std::vector<Record> Capture::records() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->records;
}

std::vector<Record> Capture::records_of(std::string_view target) const {
    std::lock_guard lock(m_state->mutex);
    std::vector<Record> out;
    for (const auto& record : m_state->records)
        if (record.target == target)
            out.push_back(record);
    return out;
}

bool Capture::contains(Level level, std::string_view target, std::string_view message) const {
    std::lock_guard lock(m_state->mutex);
    return std::any_of(m_state->records.begin(), m_state->records.end(), [&](const Record& record) {
        return record.level == level && record.target == target && record.message == message;
    });
}

void Capture::clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->records.clear();
}

}  // namespace framework::log
