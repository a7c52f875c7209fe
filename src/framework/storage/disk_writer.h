#pragma once
// DiskWriter: the background thread that keeps "storage.json" equal to the store. It holds its own copy of
// the store, seeded from the live store when the first change of the run starts it, takes every change that
// is waiting, applies them all and writes the whole copy once; a burst of changes costs one write.
//
// Invariants:
//   1. Only the writer thread touches m_copy; changes reach it through m_pending, in the order of the calls.
//   2. m_finished <= m_submitted. A change counts as finished once a write that included it has ended,
//      successfully or with its failure logged; flush() waits for m_finished == m_submitted.
//   3. A failed write leaves its changes in m_copy, so the next write carries them. Nothing is retried
//      until the next change arrives.
//   4. The destructor lets the thread write whatever is pending, then joins it.
//
// set and remove: the store's thread (the engine thread). flush: any thread.

#include "framework/storage/store_map.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace framework::storage {

class DiskWriter {
public:
    // Starts the thread, which writes `seed` to folder/"storage.json" at once.
    DiskWriter(std::filesystem::path folder, Entries seed);
    ~DiskWriter();
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    void set(std::string key, std::string text);
    void remove(std::string key);

    // Waits up to `bound` for every change handed over so far to be finished; true when they are.
    bool flush(std::chrono::milliseconds bound);

    // Completed writes of the file, for tests and benchmarks. Any thread.
    std::uint64_t disk_writes() const;

private:
    struct Change {
        std::string key;
        std::optional<std::string> text;  // nothing: remove the key
    };

    void submit(Change change);
    void run();
    void write_copy();

    const std::filesystem::path m_folder;
    Entries m_copy;  // writer thread only (invariant 1)

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;         // the writer: a change arrived, or stop
    std::condition_variable m_finished_cv;  // flush(): a write ended
    std::vector<Change> m_pending;
    bool m_seed_pending = true;
    bool m_is_stopping = false;
    std::uint64_t m_submitted = 1;  // the seed counts as the first change
    std::uint64_t m_finished = 0;
    std::uint64_t m_disk_writes = 0;

    std::thread m_thread;  // last member: starts after everything it uses exists
};

}  // namespace framework::storage
