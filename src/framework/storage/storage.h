#pragma once
// Storage: the key-value store of the program's persisted state: text values under text keys, kept across
// runs in the data folder. A get sees the last set or remove of the same run at once, whether or not the
// disk has been written yet; the disk is written by a background writer, never by the caller, and a write
// costs what changed (large values have files of their own).
// get, set and remove run on the engine thread only; flush and the health listener may be used from any
// thread.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework::storage {

// The byte length of one key and its text may not exceed this: 64 MiB holds the library of a large music
// collection (200,000 tracks are some 50 MB) with room to spare.
inline constexpr std::uint64_t QUOTA_BYTES = 67'108'864;

// The writer's own log records (open and write failures) carry this target.
inline constexpr std::string_view LOG_TARGET = "framework::storage";

// How long the end of the run waits for the last write to reach the disk.
inline constexpr std::chrono::milliseconds FLUSH_BOUND{2000};

// A large value's file as the small file names it: the value is the text of `file` in the values folder,
// `bytes` long. A name is never given to another text (each new text gets a new file), so a value read from
// the file a store names is the store's value for as long as the store names that same file and size.
struct ValueFile {
    std::string file;
    std::uint64_t bytes = 0;
    bool operator==(const ValueFile&) const = default;
};

// What a read found under a key.
enum class ReadResult {
    Found,   // the text was handed over
    Absent,  // the store holds no text under the key
    // The key's kept text could not be read this time (a failure of the moment: an I/O error, too many
    // open files, ...). It stays kept and is read again at the next get or read; until one finds it, the
    // store refuses to set or remove the key (SetError::Kind::Unread).
    Unreadable,
};

// Why a set or a remove changed nothing.
struct SetError {
    enum class Kind {
        Full,     // the value would exceed QUOTA_BYTES; `total` is the byte length of its key and text
        NotUtf8,  // the key or the text is not valid UTF-8, so the file could not be read back
        // The last read of the key in this run answered Unreadable: its kept text was never seen, so what
        // the caller has (its defaults, and changes made to them) must not replace it.
        Unread,
    };
    Kind kind;
    std::uint64_t total = 0;
    // "storage is full: <total> bytes would exceed the quota of 67108864", or UNREAD_TEXT.
    std::string text;
};

// The text of an Unread refusal, which the caller's record of it follows.
inline constexpr std::string_view UNREAD_TEXT = "its stored text could not be read in this run, so it is kept as it is";

class Storage {
public:
    virtual ~Storage() = default;

    // A copy of the text under `key`, or nothing: for an absent key and for one that cannot be read this
    // time alike. read() tells the two apart; a get counts as a read in what read() says of held keys.
    virtual std::optional<std::string> get(std::string_view key) = 0;
    // Hands the text under `key` to `visit` without copying it (a large library is read this way at the
    // start) and answers what it found. The view lives only during the call, and `visit` must not call the
    // storage. This default copies through get(), so it never answers Unreadable.
    //
    // A record's owner reads its record at its start and writes it whole after each change. Were a kept
    // text that could not be read taken for an absent one, the owner's defaults would be written over it
    // at the first change: one I/O error at the start, and the library is gone. So a key whose last read
    // answered Unreadable is held: set() and remove() refuse it (Unread), and the refused change counts as
    // kept in memory only (flush() answers false), until a get or read of the key finds its text, or finds
    // it truly gone. The owner runs on its defaults for the run; the kept text stays for the next one. (A
    // store that runs from memory writes nothing anyway: it may take the change in memory.)
    virtual ReadResult read(std::string_view key, const std::function<void(std::string_view)>& visit);
    // Whether `key` holds exactly the text of `file` on the disk (no newer set of it is in memory), so a
    // text read from that file ahead of the store is the key's value; true counts as a read that found it.
    // This default holds no files: false.
    virtual bool holds_value_file(std::string_view key, const ValueFile& file);
    // Stores `text` under `key`. Setting the text a key already holds succeeds and changes nothing.
    [[nodiscard]] virtual std::expected<void, SetError> set(std::string_view key, std::string text) = 0;
    // Removes `key`; an absent key changes nothing. Fails only for a key held unread (Unread).
    virtual std::expected<void, SetError> remove(std::string_view key) = 0;
    // Waits up to `bound` until every change made so far has been written, or its write has failed and
    // been logged; a change whose write failed before is tried once more at once, whatever pause the
    // writer keeps between retries. True when every change is on the disk: false while a change lives in
    // memory only.
    virtual bool flush(std::chrono::milliseconds bound) = 0;
    // Whether a change of this run lives in memory only, with no write under way that could keep it: the
    // store runs from memory, could not be read yet, or refused a change of a key held unread. Any
    // thread. This default keeps nothing in memory.
    virtual bool keeps_changes_in_memory() const;
};

// The process's storage: the one given to install_storage(), or else the file store of the data folder,
// made at the first call. Engine thread.
Storage& storage();

// Replaces the process's storage (the test harness installs a MemoryStorage); nullptr returns to the file
// store at the next call. Engine thread.
void install_storage(std::shared_ptr<Storage> storage);

// What the user is to hear of the process's store.
enum class HealthKind {
    // A write and its retry failed: the store runs on from memory and keeps trying (`reason` says why, in
    // the system's words). A single failed write is no news: it is logged and tried again.
    Unwritable,
    // A later write succeeded after Unwritable.
    Writable,
    // A file of the store could not be read this time (too many open files, an I/O error): what it holds
    // reads as absent for now and is read again at its next use; nothing of it is dropped.
    Unreadable,
    // Another copy of the program writes this store: changes made here are kept in memory only.
    InUse,
    // Something that is no file of the store stood under the store's name (a FIFO, a link, a device): it
    // was moved aside and the store started empty.
    SetAside,
    // Something that is no lock file of the store stands under the name of its lock ("storage.lock": a
    // folder, a link, a FIFO, another user's file) and could not be moved aside: nothing is written until
    // the user removes `path`. The store keeps trying, and tells Writable once a write succeeds. (Anything
    // there that can be moved aside is, with only a log record: nothing of the user's is lost.)
    Blocked,
};

struct StoreHealth {
    HealthKind kind = HealthKind::Writable;
    std::string reason;
    std::string path;  // Blocked: what the user is to remove
};

// Called, on the thread that found it (the writer's, or the engine thread at the store's opening), each
// time the process's store has news for the user; each kind but Writable at most once a run (Unwritable
// again after Writable). Replaces the listener before it (nullptr: none). Any thread.
void set_health_listener(std::function<void(const StoreHealth&)> listener);

// Waits up to `bound` for the process's storage to write its last changes; true when they are on the disk.
// Call it on a normal quit and when SIGTERM or SIGINT ends the run (from the code that handles the
// signal on a thread, never from inside a signal handler). Any thread.
bool flush_storage(std::chrono::milliseconds bound = FLUSH_BOUND);

// Whether the process's storage keeps a change of this run in memory only (Storage::keeps_changes_in_memory),
// so a flush that answered false did not merely run out of time. Any thread.
bool storage_keeps_changes_in_memory();

}  // namespace framework::storage
