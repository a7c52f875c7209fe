#pragma once
// CoverWriter: the new covers of one import or scan, written on a thread of its own while the files'
// tags are read, so the reads never wait for the disk. The reader asks which covers exist (those need no
// bytes) and hands each new picture over with a key of its own; the pictures go to the writing thread in
// batches, and those not yet written are capped in bytes: past the cap the reader waits. finish() waits
// for the writes and names the covers now on disk by their keys. The folder is checked once, when the
// writer opens it.
// Made, fed and finished on one reading thread; its own thread (started with the first batch) only
// writes, at batch priority.

#include "library/covers.h"

#include <condition_variable>
#include <cstddef>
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
    // Pictures handed over and not yet written, in bytes: half of it gathered by the reader, half with the
    // writer (a larger picture, up to MAX_COVER_BYTES, goes alone).
    static constexpr std::size_t MAX_WAITING_BYTES = 32 * 1024 * 1024;
    // Pictures go to the writer this many at a time (or half the bytes): each hand-over takes a lock both
    // threads use and wakes the writer.
    static constexpr std::size_t BATCH = 32;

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
    struct Picture {
        std::size_t key;
        std::string file_name;
        std::string bytes;
    };

    CoverWriter(CoverFolder folder, std::size_t max_waiting_bytes)
        : m_folder(std::move(folder)), m_max_waiting_bytes(max_waiting_bytes) {}
    // Gives the gathered pictures to the writer, waiting for room first.
    void hand_over();
    void run();

    const CoverFolder m_folder;
    const std::size_t m_max_waiting_bytes;
    // The reader's own: pictures gathered for the next hand-over.
    std::vector<Picture> m_gathered;
    std::size_t m_gathered_bytes = 0;
    // Shared under the mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Picture> m_waiting;
    std::size_t m_waiting_bytes = 0;  // of the pictures waiting or being written
    std::vector<Picture> m_spent;     // written, for the reader to free
    std::vector<Written> m_written;
    bool m_reader_waits = false;  // for room: the writer says when there is some
    bool m_closing = false;
    std::thread m_thread;
};

}  // namespace tolvex::library
