#include "framework/log/log.h"

#include "framework/core/data_folder.h"
#include "framework/core/utf8_code_point.h"
#include "framework/log/log_filter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    int file = -1;
    std::uint64_t file_bytes = 0;  // the size of the open file, for the cap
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

// The length of the well-formed UTF-8 sequence at the start of `text`, with its code point; 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t utf8_sequence(std::string_view text, char32_t& code_point) {
    const core::Utf8CodePoint decoded = core::decode_utf8_code_point(text, 0);
    if (!decoded.is_valid)
        return 0;
    code_point = decoded.value;
    return decoded.length;
}

// Characters that change how a terminal or an editor shows the lines around them: the C1 controls
// (CSI and NEL among them), the line and paragraph separators, and the bidirectional marks, embeddings,
// overrides and isolates, which can make a line read as something else than it holds.
bool is_invisible_control(char32_t c) {
    return (c >= 0x80 && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Text from outside (titles, file names) must not forge log lines or hide what they say: control
// characters, those above and bytes that are not UTF-8 are written as escapes.
std::string escape_controls(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    char buffer[16];
    while (!message.empty()) {
        const auto c = static_cast<unsigned char>(message.front());
        char32_t code_point = 0;
        if (const std::size_t length = c >= 0x80 ? utf8_sequence(message, code_point) : 0; length > 0) {
            if (is_invisible_control(code_point)) {
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(code_point));
                out += buffer;
            } else {
                out.append(message.substr(0, length));
            }
            message.remove_prefix(length);
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {  // a C0 control, DEL, or a byte that is not UTF-8
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
        message.remove_prefix(1);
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

// Opens the log for appending, private to the user. A link planted under its name is removed (its
// target is never opened), and anything but a plain file of ours (a FIFO, someone else's file) is not
// written to. Not blocking on open: a FIFO without a reader would otherwise stop the program here.
int open_log_file(int folder_fd, const char* name) {
    constexpr int FLAGS = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(folder_fd, name, FLAGS, 0600);
    if (fd < 0 && errno == ELOOP && ::unlinkat(folder_fd, name, 0) == 0)
        fd = ::openat(folder_fd, name, FLAGS | O_EXCL, 0600);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    if ((status.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void close_file_locked(Logger& state) {
    if (state.file >= 0)
        ::close(state.file);
    state.file = -1;
    state.file_bytes = 0;
}

// Opens the log file, first moving a full one aside as the previous log (replacing the one before).
int file_locked(Logger& state, std::size_t next_line_bytes) {
    if (!state.file_output || state.file_failed)
        return -1;
    if (state.file >= 0 && state.file_bytes > 0 && state.file_bytes + next_line_bytes > LOG_FILE_CAP_BYTES)
        close_file_locked(state);
    if (state.file >= 0)
        return state.file;
    // Reached from the data folder's handle, never by its path walked again.
    const auto folder = framework::core::data_folder_handle();
    if (!folder) {
        state.file_failed = true;
        return -1;
    }
    const auto size_of = [](int fd) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? std::uint64_t(status.st_size) : std::uint64_t(0);
    };
    state.file = open_log_file(*folder, LOG_FILE_NAME);
    if (state.file >= 0) {
        state.file_bytes = size_of(state.file);
        if (state.file_bytes > 0 && state.file_bytes + next_line_bytes > LOG_FILE_CAP_BYTES) {
            close_file_locked(state);
            // When the move fails the same file opens again: a longer log beats a lost line.
            ::renameat(*folder, LOG_FILE_NAME, *folder, PREVIOUS_LOG_FILE_NAME);
            state.file = open_log_file(*folder, LOG_FILE_NAME);
            state.file_bytes = state.file >= 0 ? size_of(state.file) : 0;
        }
    }
    if (state.file < 0)
        state.file_failed = true;
    return state.file;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(std::size_t(written));
    }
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

bool asked_for(Level level, std::string_view target) {
    auto& state = logger();
    std::lock_guard lock(state.mutex);
    return filter_locked(state).allows(level, target);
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
    if (const int file = file_locked(state, line.size()); file >= 0) {
        write_all(file, line);
        state.file_bytes += line.size();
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
    if (!enabled)
        close_file_locked(state);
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
