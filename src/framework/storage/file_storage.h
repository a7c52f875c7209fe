#pragma once
// FileStorage: the store kept in the data folder: "storage.json", the small file, holds the small values
// and names the files of the large ones in the folder "Storage" beside it (see store_file.h).
//
// States:
//   closed       no call yet; nothing has been read.
//   unread       the last try to open the store met a failure of the moment (too many open files, an I/O
//                error, no memory, ...): every key reads as Unreadable (and is held, see below) but for
//                the changes made since, which live in memory; the next get, set or remove tries again,
//                and once the small file is read those changes are laid over it and handed to the writer.
//   open         the small file was read (or was missing) and the store's lock taken (store_lock.h; when
//                the lock file cannot be made, the writer takes it before it writes); changes go to the
//                writer, started by the first one, or at once when the small file holds large values
//                inline (a store of an earlier version), which the writer then moves into files of their
//                own 1 s later.
//   memory-only  another copy holds the lock; or the small file was damaged and could not be set aside;
//                or the folder, the small file or its values folder is not this user's alone (see
//                store_folder.h): changes live in memory for the rest of the run, the files stay
//                untouched, and flush() answers false once a change was made.
// Transitions: closed -> open, unread or memory-only, and unread -> open, unread or memory-only, in
// ensure_open() at a get, set or remove.
//
// Opening: a missing file gives an empty store without a message. A file that is read whole and is not one
// store image, or a link, a FIFO or a device under the name, is damaged: it is moved to
// "storage.json.corrupt" and a fresh file is written at the next change; the values folder's files stay as
// they are, for the set-aside file's recovery (no sweep removes them while it stands). A link, a FIFO or a
// device is never opened as a file, so a start never waits in open(), and the user is told (SetAside). A
// file of another user, one others can write, a folder in its place or a file past the cap is not read
// (memory-only); so are the large values of a values folder that is not this user's alone. Only proven
// damage sets a file aside: a failure of the moment leaves it as it is (unread).
//
// A large value is read from its file at each get or read. A file that is damaged (another size, not a
// regular file, not this user's alone, larger than any value) drops its key with an error record and is
// renamed NAME.corrupt; a missing file drops its key; any other failure reads as Unreadable this once,
// keeps the key named (the next start reads it), is logged once and told (Unreadable), and the next get
// reads it again.
//
// Held keys: a key whose last get or read answered Unreadable is held. That is a value whose file failed
// now, or any key not changed in this run while the small file is not read (unread, or memory-only without
// a read) or while the values folder is refused for the large ones. A set or remove of a held key is
// refused (SetError Unread) and leaves the disk as it is, so an owner that started on its defaults never
// writes them over the kept record; memory-only takes the change in memory all the same, as it writes
// nothing. A later get or read that finds the text, or finds the key gone for good (a missing or damaged
// file), or a holds_value_file() that answers true, releases the key. A refused change keeps flush()
// answering false until a change of the same key goes through. The refusal lives here, not with the
// owners: they all write through set and remove, and only the store knows what it could not read.
//
// get, set and remove: engine thread (they stop the program elsewhere). flush, the counters: any thread.

#include "framework/storage/disk_writer.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_folder.h"
#include "framework/storage/store_lock.h"
#include "framework/storage/store_map.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace framework::storage {

class FileStorage final : public Storage {
public:
    // The store of the data folder, reached through the descriptor the start opened; nothing is read
    // until the first call.
    FileStorage();
    // The store of a folder of its own, opened by path at the first call and checked as the data folder is.
    explicit FileStorage(std::filesystem::path folder);
    ~FileStorage() override;

    std::optional<std::string> get(std::string_view key) override;
    ReadResult read(std::string_view key, const std::function<void(std::string_view)>& visit) override;
    bool holds_value_file(std::string_view key, const ValueFile& file) override;
    [[nodiscard]] std::expected<void, SetError> set(std::string_view key, std::string text) override;
    std::expected<void, SetError> remove(std::string_view key) override;
    bool flush(std::chrono::milliseconds bound) override;
    bool keeps_changes_in_memory() const override;

    // After the first call: whether the store lives in memory only (memory-only, or a writer that found
    // another copy writing). Engine thread.
    bool is_memory_only();
    // Completed writes in this run and the bytes they wrote, for tests and benchmarks. Any thread.
    std::uint64_t disk_writes() const;
    std::uint64_t bytes_written() const;

    const std::filesystem::path& folder() const { return m_folders.path(); }

private:
    enum class State { Closed, Unread, Open, MemoryOnly };
    // What reading the small file gave.
    struct SmallFile {
        enum class Outcome {
            Read,     // `values` holds its content
            Missing,  // there is none
            Damaged,  // read whole and no store image, or a link, a FIFO or a device (`is_foreign`)
            Lasting,  // not to be read this run: another user's, open to others, a folder, past the cap
            Passing,  // a failure of the moment
        };
        Outcome outcome = Outcome::Missing;
        Values values;
        std::string reason;
        bool is_foreign = false;
        std::optional<SmallFileMark> mark;  // as it was before the read; nothing when that could not be told
    };

    void ensure_open();
    // Opens the folders, reads the small file and takes the lock, as the header says.
    void open();
    [[nodiscard]] SmallFile read_small_file(int folder);
    // Takes the lock for a store about to be open; the small file is read again when another copy wrote it
    // between the read and the lock. False when the store does not open (memory-only or unread).
    bool lock_and_read(int folder, SmallFile& read);
    // Makes `read` the store: sets a damaged small file aside, lays the changes made while unread over it.
    void become_open(int folder, SmallFile read, bool may_carry_over);
    // The store becomes `read` with the changes made while unread laid over it.
    void lay_over(Values read);
    // A failure of the moment: unread, logged once and told once.
    void stay_unread(const std::string& message);
    void become_memory_only(const std::string& message);
    // Hands the text of `key` to `visit`: from memory, or from its own file. Absent also for a damaged
    // value, which is dropped; Unreadable, which holds the key, for one that cannot be read this time.
    ReadResult visit_text(std::string_view key, const std::function<void(std::string_view)>& visit);
    ReadResult visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                              const std::function<void(std::string_view)>& visit);
    // The key's kept text was not seen: it is held (Unreadable).
    ReadResult hold(std::string_view key);
    // The key's kept text was seen, or is gone for good: it is no longer held (`read` is answered).
    ReadResult release(std::string_view key, ReadResult read);
    // The refusal of a set or remove of a held key, noted for flush(); nothing for any other key, whose
    // change replaces a refused one.
    [[nodiscard]] std::optional<SetError> refusal(std::string_view key);
    // The value's file could not be read now; it stays named.
    void note_unread_value(std::string_view key, const std::string& message);
    // A values folder that is not this user's alone: its files are not read (their keys read as
    // Unreadable), and nothing is written.
    void refuse_values_folder(const std::string& why);
    // A set or remove that changed the store in memory: to the writer, or kept for later.
    void note_change(std::string_view key, const std::function<void(DiskWriter&)>& change);
    // Hands one change to the writer, starting it with the live store as its copy at the first change.
    void send(const std::function<void(DiskWriter&)>& change);
    // Starts the writer without a change (the carry-over of an earlier version's store).
    void start_writer(std::chrono::milliseconds first_write_after);
    void make_writer(std::chrono::milliseconds first_write_after);  // with m_writer_mutex held
    void note_written(const std::vector<DiskWriter::Written>& written);

    State m_state = State::Closed;
    StoreFolder m_folders;  // engine thread; the writer has its own

    // Engine thread, until the writer is made and takes them over.
    StoreLock m_lock;
    std::optional<SmallFileMark> m_read_mark;  // the small file as it was read, for a lock taken later
    bool m_may_sweep = true;                   // the small file decoded, or there was none
    // Keys set or removed before the small file was read (unread, or memory-only without a read), laid
    // over it once it is read.
    std::set<std::string, std::less<>> m_touched;
    bool m_has_read_small_file = false;  // the store was laid over what the small file held (or its absence)
    // Large values of a values folder that is not read: not known, though the small file names them.
    std::set<std::string, std::less<>> m_unreachable_keys;
    // A change lives in memory only (unread or memory-only): flush() cannot answer true.
    std::atomic<bool> m_has_unkept_change{false};
    std::string m_last_unread;                         // the last failure of the moment logged
    std::set<std::string, std::less<>> m_unread_keys;  // values whose files failed to read, logged once
    bool m_told_unreadable = false;
    std::set<std::string, std::less<>> m_held_keys;     // their last read answered Unreadable
    std::set<std::string, std::less<>> m_refused_keys;  // a change of them was refused and none went since
    std::atomic<bool> m_has_refused_change{false};      // m_refused_keys is not empty: flush() answers false

    mutable std::mutex m_store_mutex;  // m_store: the engine thread, and the writer's notes of finished writes
    StoreMap m_store;

    mutable std::mutex m_writer_mutex;  // flush() reads m_writer from any thread
    std::unique_ptr<DiskWriter> m_writer;
};

}  // namespace framework::storage
