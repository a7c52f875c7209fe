#pragma once
// FileStorage: the store kept in the data folder: "storage.json", the small file, holds the small values
// and names the files of the large ones in the folder "Storage" beside it (see store_file.h).
//
// Invariants:
//   1. Nothing reaches the disk before the small file was read (or found missing) and the lock taken: a
//      store that could not read it never writes over what it holds.
//   2. A key whose kept text was not seen is not written over: its set or remove is refused, and the
//      refusal keeps flush() answering false until a change of the key goes through.
//   3. flush() answers true only when every change made so far is on the disk: none lives in memory only,
//      none was refused, and the writer wrote them all.
//   4. What the small file on the disk names stays until a small file without it is on the disk: the
//      writer's sweep spares what the small file read names, not only what the live store names.
//
// The store's states (m_state):
//   Closed            no call yet; nothing has been read.
//   Unread            the last try to open met a failure of the moment (too many open files, an I/O
//                     error, no memory, ...): every key not changed since reads as Unreadable (and is
//                     held); the changes made since live in memory; the next get, set or remove tries again.
//   Open              the small file was read (or was missing) and the store's lock taken (store_lock.h;
//                     when the lock cannot be taken now, the writer takes it before it writes); changes go
//                     to the writer, started by the first one, or at once when the small file holds large
//                     values inline (a store of an earlier version), which the writer then moves into files
//                     of their own 1 s later.
//   MemoryOnly        the small file was read, but this run writes nothing: another copy holds the lock, or
//                     the values folder is not this user's alone (its files are not read).
//   MemoryOnlyUnread  nothing is read or written this run: the folder or the small file is not this user's
//                     alone, or something that is no store stands there, or a damaged small file could not
//                     be set aside.
// In both memory-only states changes live in memory for the rest of the run, the files stay untouched, and
// flush() answers false once a change was made.
// Transitions, all in open() (file_storage_open.cpp), at the first get, set or remove and at each one
// while Unread:
//   Closed, Unread -> Open               become_open(): read and locked; the changes made while Unread
//                                        are laid over what was read (lay_over()).
//   Closed, Unread -> Unread             stay_unread(): a failure of the moment.
//   Closed, Unread -> MemoryOnly         lay_over(), then become(MemoryOnly): the lock is another copy's,
//                                        or refuse_values_folder().
//   Closed, Unread -> MemoryOnlyUnread   become_memory_only_unread().
//
// A key's states (KeyStates, key_states.h): Known (no row), Held, Blind, Unreachable, Damaged; and, beside
// the state, whether a change of it was refused.
//   Known -> Held          a get or read answered Unreadable (visit_text(): a file failed now, or the small
//                          file is not read and the key was not changed since).
//   Held -> Known          a get or read found the text, or found it gone for good (a missing or damaged
//                          file), or holds_value_file() answered true.
//   any -> Known, Blind    a set or remove went through (note_key_change()): Blind while the small file is
//                          not read; a refused change of the key is replaced.
//   Held: refused          a set or remove of a held key is refused (SetError Unread), unless the store
//                          runs from memory, which writes nothing anyway and takes it in memory.
//   Blind -> Known         the small file is read (lay_over()): the blind change is laid over it when no
//                          other copy can have written the file since the change was made
//                          (blind_change_wins()); otherwise the other copy's value stays, and the change
//                          counts as refused.
//   Known -> Unreachable   the values folder is refused: its large values are not read this run.
//   Known -> Damaged       the key's file is damaged and could not be set aside (visit_own_file()).
//
// Blind changes: a store that could not read the small file still takes a change of a key it never read
// (a held key it refuses), and lays it over the file once it reads it. Which change wins is decided by
// what each copy saw: the blind change wins only when the small file is still the one it could see when
// it was made (its mark), or, where it could see nothing, when the file is older than the change (a tie
// goes to the file). Otherwise another copy of the program wrote the file after the blind change was
// made, and that copy's value, which it saw reach the disk, stays; the blind change was never on the disk
// (flush() answered false), and it now counts as refused.
//
// The refusal lives here, not with the owners: they all write through set and remove, and only the store
// knows what it could not read. Owners start on their defaults for a held key, and the kept text stays
// for the next run.
//
// Opening: a missing file gives an empty store without a message. A file that is read whole and is not one
// store image, or a link, a FIFO or a device under the name, is damaged: it is moved to
// "storage.json.corrupt" and a fresh file is written at the next change; the values folder's files stay as
// they are, for the set-aside file's recovery (no sweep removes them while it stands). A link, a FIFO or a
// device is never opened as a file, so a start never waits in open(), and the user is told (SetAside). A
// file of another user, one others can write, a folder in its place or a file past the cap is not read
// (MemoryOnlyUnread); so are the large values of a values folder that is not this user's alone. Only
// proven damage sets a file aside: a failure of the moment leaves it as it is (Unread). How each failure
// is judged is file_verdict.h's table.
//
// A large value is read from its file at each get or read. A file that is damaged (another size, not a
// regular file, not this user's alone, larger than any value) drops its key with an error record and is
// renamed NAME.corrupt; a file that cannot be renamed stays named (and untouched) until the key is set
// again, and its key reads as absent (Damaged). A missing file drops its key; any other failure reads as
// Unreadable this once, keeps the key named (the next start reads it), is logged once and told
// (Unreadable), and the next get reads it again.
//
// get, set and remove: engine thread (they stop the program elsewhere). flush, the counters: any thread.

#include "framework/storage/disk_writer.h"
#include "framework/storage/key_states.h"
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
    enum class State { Closed, Unread, Open, MemoryOnly, MemoryOnlyUnread };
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

    // Debug builds: the invariants above, and that the state and the key table agree. Engine thread.
    void check_invariants() const;
    void ensure_open();
    // Opens the folders, reads the small file and takes the lock, as the header says.
    void open();
    [[nodiscard]] SmallFile read_small_file(int folder);
    // The move to `next`, from Closed or Unread.
    void become(State next);
    // Makes `read` the store: sets a damaged small file aside, lays the changes made while unread over it.
    void become_open(int folder, SmallFile read, bool may_carry_over);
    // The store becomes `read` with the changes made while unread laid over it, as blind_change_wins() says.
    void lay_over(Values read, const std::optional<SmallFileMark>& mark);
    // A failure of the moment: unread, logged once and told once.
    void stay_unread(const std::string& message);
    void become_memory_only_unread(const std::string& message);
    bool has_read_small_file() const { return m_state == State::Open || m_state == State::MemoryOnly; }
    bool is_kept_in_memory() const { return m_state == State::MemoryOnly || m_state == State::MemoryOnlyUnread; }
    // Hands the text of `key` to `visit`: from memory, or from its own file. Absent also for a damaged
    // value; Unreadable, which holds the key, for one that cannot be read this time.
    ReadResult visit_text(std::string_view key, const std::function<void(std::string_view)>& visit);
    ReadResult visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                              const std::function<void(std::string_view)>& visit);
    // The key's kept text was not seen: it is held (Unreadable).
    ReadResult hold(std::string_view key);
    // The key's kept text was seen, or is gone for good: it is no longer held (`read` is answered).
    ReadResult release(std::string_view key, ReadResult read);
    // May `key` be set or removed? The one answer: nothing when the change may go through, the refusal
    // (noted for flush()) when the key is held and the store writes.
    [[nodiscard]] std::optional<SetError> refusal(std::string_view key);
    // A set or remove of `key` went through: Known, or Blind while the small file is not read.
    void note_key_change(std::string_view key);
    // The value's file could not be read now; it stays named.
    void note_unread_value(std::string_view key, const std::string& message);
    // The value's file is gone for good (missing, or set aside): the key is dropped, also from the disk.
    void forget(std::string_view key);
    // A values folder that is not this user's alone: its files are not read (their keys read as
    // Unreadable), and nothing is written.
    void refuse_values_folder(const std::string& why);
    // A set or remove that changed the store in memory: to the writer, or kept for later.
    void note_change(const std::function<void(DiskWriter&)>& change);
    // Hands one change to the writer, starting it with the live store as its copy at the first change.
    void send(const std::function<void(DiskWriter&)>& change);
    // Starts the writer without a change (the carry-over of an earlier version's store).
    void start_writer(std::chrono::milliseconds first_write_after);
    void make_writer(std::chrono::milliseconds first_write_after);  // with m_writer_mutex held
    void note_written(const std::vector<DiskWriter::Written>& written);

    State m_state = State::Closed;  // engine thread
    StoreFolder m_folders;          // engine thread; the writer has its own
    KeyStates m_keys;               // engine thread; its count of refused changes any thread

    // Engine thread, until the writer is made and takes them over.
    StoreLock m_lock;
    std::optional<SmallFileMark> m_read_mark;  // the small file as it was read, for a lock taken later
    bool m_may_sweep = true;                   // the small file decoded, or there was none
    // The files the small file on the disk named when it was read (invariant 4).
    std::set<std::string, std::less<>> m_named_on_disk;

    // A change lives in memory only (Unread, or a memory-only state): flush() cannot answer true.
    std::atomic<bool> m_has_unkept_change{false};
    std::string m_last_unread;  // the last failure of the moment logged
    bool m_told_unreadable = false;

    mutable std::mutex m_store_mutex;  // m_store: the engine thread, and the writer's notes of finished writes
    StoreMap m_store;

    mutable std::mutex m_writer_mutex;  // flush() reads m_writer from any thread
    std::unique_ptr<DiskWriter> m_writer;
};

}  // namespace framework::storage
