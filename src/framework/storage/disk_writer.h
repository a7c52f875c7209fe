#pragma once
// DiskWriter: the background thread that keeps the disk equal to the store. It holds its own copy of the
// store (sharing the texts with the live store), seeded from the live store when it is made, takes every
// change that is waiting, applies them all and writes what they changed once: a burst of changes costs one
// write. A write puts each changed large value in a new file of its own, flushes them, then replaces the
// small file, which names them; only then are the files it no longer names removed. So the disk holds, at
// every moment, the store before or after a whole write, and a write costs the small file and the large
// values that changed, never the unchanged ones.
//
// Invariants:
//   1. Only the writer thread touches m_copy and the folders; changes reach it through m_pending, in the
//      order of the calls.
//   2. m_finished <= m_submitted. A change counts as finished once a write that included it has ended,
//      successfully or with its failure logged. flush() asks for a write of whatever is not on the disk,
//      whatever the pause of invariant 4 says, and waits for m_finished == m_submitted and a write begun
//      after it asked (m_flushes_tried >= its request), unless nothing is left to write.
//   3. A file the small file on the disk names is never removed or changed; a new value always gets a new
//      name, and a name is removed only after a small file that no longer names it is on the disk and its
//      folder is flushed (a failed flush keeps the old files: a power cut may bring the old small file back).
//      What the disk names is what the store read (Start::named_on_disk), not the seed: a key removed or
//      dropped before the writer was made is still named there. No file that "storage.json.corrupt" names
//      is removed either; the sweep of files a crash left unnamed runs once, at the start, only when the
//      store was read from a small file that decoded (or there was none) and no set-aside small file that
//      cannot be read stands beside it.
//   4. A failed write leaves its changes in m_copy and is tried again, after 1 s and then after doubling
//      pauses up to 30 s, or at once when a new change arrives or a flush asks. When a retry fails too, the
//      disk is told unwritable (report_health, as Unwritable), or at the first failure Blocked when
//      something the lock cannot set aside stands in its place; the first write that succeeds after that
//      tells it writable.
//   5. The destructor lets the thread write whatever is pending, once, then joins it.
//   6. A writer made with a pause for its first write waits that long before it (changes meanwhile join
//      it), unless a flush asks for the disk or the run ends: the carry-over of a store of an earlier
//      version, tens of megabytes, is then written after the start rather than during it.
//   7. Nothing is written without the store's lock (store_lock.h). A lock that the store could not take
//      at its opening is taken before the first write, and only while the small file is still the one the
//      store read; when another copy holds it, or wrote the small file meanwhile, the writer writes
//      nothing more this run (told once as InUse) and flush() answers false.
//
// set and remove: the store's thread (the engine thread). flush and the counters: any thread.

#include "framework/storage/atomic_file.h"
#include "framework/storage/store_folder.h"
#include "framework/storage/store_lock.h"
#include "framework/storage/store_map.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace framework::storage {

class DiskWriter {
public:
    // `text` of `key` is on the disk in the file `file` of its own (empty: in the small file). Told to the
    // live store, so that it can let go of a large text.
    struct Written {
        std::string key;
        SharedText text;
        std::string file;
    };
    using WrittenListener = std::function<void(const std::vector<Written>&)>;

    // How the store hands its disk over.
    struct Start {
        std::chrono::milliseconds first_write_after{0};  // invariant 6
        // The store was read from a small file that decoded, or there was none (invariant 3).
        bool may_sweep = true;
        // Held, or to be taken before the first write while the small file still matches `read_mark`.
        StoreLock lock;
        std::optional<SmallFileMark> read_mark;
        // The files the small file on the disk names, as the store read it (invariant 3): never swept, and
        // those the seed no longer names go only once a small file without them is on the disk.
        std::set<std::string, std::less<>> named_on_disk;
    };

    // Starts the thread, which writes `seed` to `folder` at once, or after `start.first_write_after`.
    // `on_written` is called on the thread.
    DiskWriter(StoreFolder folder, Values seed, WrittenListener on_written, Start start);
    DiskWriter(StoreFolder folder, Values seed, WrittenListener on_written)
        : DiskWriter(std::move(folder), std::move(seed), std::move(on_written), Start{}) {}
    ~DiskWriter();
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    void set(std::string key, SharedText text);
    void remove(std::string key);

    // Waits up to `bound` for every change handed over so far to be finished, and for one more try of
    // whatever is not on the disk yet (invariant 2); true when they all are on the disk.
    bool flush(std::chrono::milliseconds bound);

    // Completed writes and the bytes they wrote (small file and values), for tests and benchmarks.
    std::uint64_t disk_writes() const;
    std::uint64_t bytes_written() const;
    // Another copy writes the store: nothing more is written this run (invariant 7).
    bool is_benched() const;

private:
    struct Change {
        std::string key;
        SharedText text;  // nothing: remove the key
    };

    // The seed's values that hold a text and still name a file: a set made since that file was written.
    // Each goes back to its file in `copy` and comes again as a change.
    static std::vector<Change> unwritten_sets(Values& copy);
    void submit(Change change);
    // Debug builds: invariant 2, and that a benched writer holds no lock. With m_mutex held.
    void check_invariants() const;
    void run();
    // The files the disk names that the seed does not: the keys removed or dropped before the writer was
    // made, whose files go once the first write is on the disk.
    void note_dropped_before_start();
    // Applies one change to m_copy; true when the disk must change. An identical text goes to `written`.
    bool apply(Change& change, std::vector<Written>& written);
    // The large value's text equals what its file holds.
    bool file_holds(const StoredValue& value, const std::string& text);
    // Writes m_copy; the error in words on failure. Successful: the values now on the disk go to `written`
    // (also after NotDurable: the new small file names them).
    [[nodiscard]] std::expected<std::uint64_t, WriteFault> write_copy(std::vector<Written>& written);
    // The folder's descriptor, and with `with_values` the values folder's, made when missing (the folder
    // made again where it was removed while the program ran).
    [[nodiscard]] std::expected<void, WriteFault> open_folders(bool with_values);
    // The store's lock, taken when not yet held (invariant 7); Busy also for a small file another copy
    // wrote since the store read it.
    [[nodiscard]] std::expected<void, LockFault> ensure_lock();
    // Finds the next free number for a file's name and, when `sweep`, removes the values' files a crash
    // left unnamed (invariant 3). False when the folder could not be listed.
    bool list_values_folder(bool sweep);
    // The files the set-aside small file names; nothing when one stands there that cannot be read as a
    // store (then nothing may be swept).
    [[nodiscard]] std::optional<std::set<std::string, std::less<>>> names_kept_aside();
    // `is_blocked`: the write failed at a lock that something in its place blocks (LockFaultKind::Blocked).
    void note_result(const std::expected<std::uint64_t, WriteFault>& result, bool is_blocked);
    void bench(const std::string& why);

    const std::filesystem::path m_folder;
    const std::filesystem::path m_values_folder;
    const WrittenListener m_on_written;

    // Writer thread only (invariant 1).
    Values m_copy;
    StoreFolder m_folders;
    int m_folder_fd = -1;  // m_folders' descriptors, as open_folders() found them
    int m_values_fd = -1;
    std::vector<std::string> m_obsolete;  // files to remove once the next small file is on the disk
    std::set<std::string, std::less<>> m_kept_aside;  // files "storage.json.corrupt" names: never removed
    std::uint64_t m_next_number = 1;
    bool m_is_listed = false;  // m_next_number is past every name in the values folder
    const bool m_may_sweep;
    StoreLock m_lock;
    std::optional<SmallFileMark> m_read_mark;
    const std::set<std::string, std::less<>> m_named_on_disk;  // Start::named_on_disk
    bool m_is_dirty = true;  // m_copy differs from the disk
    int m_failures = 0;      // writes failed in a row
    std::optional<HealthKind> m_told_failure;  // Unwritable or Blocked, told since the last write that succeeded
    std::string m_last_error;  // the last failure logged, so a retry repeats no record

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;         // the writer: a change arrived, or stop
    std::condition_variable m_finished_cv;  // flush(): a write ended
    // Sets of the seed whose values still name their earlier file: applied first, like any change, so
    // that a text equal to its file is not written again.
    std::vector<Change> m_pending;
    std::chrono::steady_clock::time_point m_retry_at;
    bool m_is_stopping = false;
    bool m_is_benched = false;
    std::uint64_t m_flushes_asked = 0;  // flush() calls so far
    std::uint64_t m_flushes_tried = 0;  // of them, those a write begun after they asked has answered
    std::chrono::steady_clock::time_point m_first_write_at;
    bool m_is_on_disk = false;      // the last write (or the lack of a need for one) left nothing unwritten
    std::uint64_t m_submitted = 1;  // the seed counts as the first change
    std::uint64_t m_finished = 0;
    std::uint64_t m_disk_writes = 0;
    std::uint64_t m_bytes_written = 0;

    std::thread m_thread;  // last member: starts after everything it uses exists
};

}  // namespace framework::storage
