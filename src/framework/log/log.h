#pragma once
// Logging: records with a level, a target (the module path, "kyv_app_tolvex::persist") and a message.
// Records go to standard error and to "tolvex.log" in the data folder, filtered by TOLVEX_LOG
// ("warn", "info,kyv_app_tolvex::wal::maki=debug"); tests capture them to compare exact messages.
// The log file is private (0600), never followed through a link, and kept under a size cap with one
// previous file. Any thread, except SDL's audio callback, which must never log.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::log {

enum class Level { Error = 0, Warn = 1, Info = 2, Debug = 3, Trace = 4 };

inline constexpr const char* LOG_FILE_NAME = "tolvex.log";
// A log file that would grow past the cap is moved to this name, replacing the previous one, and a
// new file is started: the log never takes more than twice the cap.
inline constexpr const char* PREVIOUS_LOG_FILE_NAME = "tolvex.log.1";
inline constexpr std::uint64_t LOG_FILE_CAP_BYTES = 10 * 1024 * 1024;

std::string_view level_name(Level level);

struct Record {
    Level level;
    std::string target;
    std::string message;

    bool operator==(const Record&) const = default;
};

// True when a record of this level and target would be written or captured; cheap enough to guard
// per-call debug records.
bool enabled(Level level, std::string_view target);
// True when TOLVEX_LOG itself lets such a record through, whatever captures are live: for records only a
// person running the program asks for (the frames it presents), which a test's capture should not see.
bool asked_for(Level level, std::string_view target);

void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
    write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    if (enabled(Level::Debug, target))
        write(Level::Debug, target, message);
}

// Re-reads TOLVEX_LOG; the first record reads it by itself.
void reload_filter();

// Whether records also go to the log file in the data folder (on by default; tests turn it off).
void set_file_output(bool enabled);

// Records every record written while it lives, whatever the filter says, on any thread.
// Captures nest: each live capture sees every record.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> records() const;
    // Records of one target, in order.
    std::vector<Record> records_of(std::string_view target) const;
    bool contains(Level level, std::string_view target, std::string_view message) const;
    void clear();

    struct State;

private:
    State* m_state;
};

}  // namespace framework::log
