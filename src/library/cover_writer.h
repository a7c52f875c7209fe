#pragma once
// CoverWriter: the new covers of one import or scan, written on a thread of its own while the files'
// tags are read, so the reads never wait for the disk. The reader asks which covers exist (those need no
// bytes) and hands each new picture over with a key of its own; the pictures waiting are capped in
// bytes, and past the cap the reader waits. finish() waits for the writes and names the covers now on
// disk by their keys. The folder is checked once, when the writer opens it.
// Made, fed and finished on one reading thread; its own thread (started at the first picture) only
// writes.

#include "library/covers.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvex::library {

class CoverWriter {
public:
    // Pictures waiting to be written, in bytes; a larger picture (up to MAX_COVER_BYTES) goes alone.
    static constexpr std::size_t MAX_WAITING_BYTES = 32 * 1024 * 1024;
    // The writer is woken for this many pictures (or half the bytes) at a time, not for each: every
    // wake-up is a system call on the reading thread and a switch for the writing one.
    static constexpr std::size_t WAKE_BATCH = 32;

    // A writer into the covers folder (see open_cover_folder); none when the folder cannot be used.
    [[nodiscard]] static std::unique_ptr<CoverWriter> open(const std::filesystem::path& folder,
                                                           std::size_t max_waiting_bytes = MAX_WAITING_BYTES);
    ~CoverWriter();
    CoverWriter(const CoverWriter&) = delete;
    CoverWriter& operator=(const CoverWriter&) = delete;

    // The cover file's path when it exists with some content.
    [[nodiscard]] std::optional<std::filesystem::path> existing(const std::string& file_name) const;

    // Hands a picture over to be written as `file_name` (unless that file exists by then).
    void write(std::size_t key, std::string file_name, std::string bytes);

    struct Written {
        std::size_t key;
        std::filesystem::path path;
    };
    // Waits for every picture handed over; the ones on disk now, in the order written. Once only.
    [[nodiscard]] std::vector<Written> finish();

private:
    CoverWriter(CoverFolder folder, std::size_t max_waiting_bytes)
        : m_folder(std::move(folder)), m_max_waiting_bytes(max_waiting_bytes) {}
    void run();
    [[nodiscard]] bool batch_ready() const;

    struct Picture {
        std::size_t key;
        std::string file_name;
        std::string bytes;
    };

    const CoverFolder m_folder;
    const std::size_t m_max_waiting_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Picture> m_waiting;
    std::size_t m_waiting_bytes = 0;  // of the pictures waiting or being written
    bool m_reader_waits = false;      // for room: the writer goes on at once and says when there is some
    bool m_closing = false;
    std::vector<Written> m_written;
    std::thread m_thread;
};

}  // namespace tolvex::library
