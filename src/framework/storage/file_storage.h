#pragma once
// FileStorage: the store kept in the data folder: "storage.json", the small file, holds the small values
// and names the files of the large ones in the folder "Storage" beside it (see store_file.h).
//
// States, entered once each in this order:
//   closed       no call yet; nothing has been read.
//   open         the small file was read (or was missing); changes go to the writer, started by the first
//                one, or at once when the small file holds large values inline (a store of an earlier
//                version), which the writer then moves into files of their own 1 s later.
//   memory-only  the small file was damaged and could not be set aside, or the folder or its values folder
//                is not this user's alone (see store_folder.h); changes live in memory for the rest of the
//                run and the files stay untouched.
// Transitions: closed -> open or memory-only in ensure_open(), at the first get, set or remove of the run.
//
// Opening: a missing file gives an empty store without a message. A file that is not one store image (or
// cannot be read) gives an empty store and one error record: when the file can be read again it is moved
// to "storage.json.corrupt" and a fresh file is written at the next change; otherwise, or when the move
// fails, the store works in memory only. A link, a FIFO or a device under the name is never opened as a
// file: it is moved aside the same way at once, so a start never waits in open(). A file of another user, or
// one others can write, is not read (memory-only); so are the large values of a values folder that is not
// this user's alone.
//
// A large value is read from its file at each get or read (the start reads each once, where the page cache
// holds it by mapping it rather than copying it); a file that cannot
// be read as it was written (missing, another size, not a regular file) drops its key with an error
// record, and the file is renamed NAME.corrupt.
//
// get, set and remove: engine thread (they stop the program elsewhere). flush, the counters: any thread.

#include "framework/storage/disk_writer.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_folder.h"
#include "framework/storage/store_map.h"

#include <filesystem>
#include <memory>
#include <mutex>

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
    bool read(std::string_view key, const std::function<void(std::string_view)>& visit) override;
    bool holds_value_file(std::string_view key, const ValueFile& file) override;
    [[nodiscard]] std::expected<void, SetError> set(std::string_view key, std::string text) override;
    void remove(std::string_view key) override;
    bool flush(std::chrono::milliseconds bound) override;

    // After the first call: whether the store was opened in memory-only mode. Engine thread.
    bool is_memory_only();
    // Completed writes in this run and the bytes they wrote, for tests and benchmarks. Any thread.
    std::uint64_t disk_writes() const;
    std::uint64_t bytes_written() const;

    const std::filesystem::path& folder() const { return m_folders.path(); }

private:
    enum class State { Closed, Open, MemoryOnly };

    void ensure_open();
    // Opens the folders and reads the small file, as the header says.
    void open();
    // Reads the small file from `folder`; on damage sets it aside or enters memory-only mode.
    void read_small_file(int folder, bool may_carry_over);
    // Hands the text of `key` to `visit`: from memory, or from its own file (mapped where the page cache
    // holds it all, else read); false for an absent value, and for a damaged one, which is dropped.
    bool visit_text(std::string_view key, const std::function<void(std::string_view)>& visit);
    bool visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                        const std::function<void(std::string_view)>& visit);
    // A values folder that is not this user's alone: its files are not read (their keys read as absent),
    // and nothing is written.
    void refuse_values_folder(const std::string& why);
    // Hands one change to the writer, starting it with the live store as its copy at the first change.
    void send(const std::function<void(DiskWriter&)>& change);
    // Starts the writer without a change (the carry-over of an earlier version's store).
    void start_writer(std::chrono::milliseconds first_write_after);
    void make_writer(std::chrono::milliseconds first_write_after);  // with m_writer_mutex held
    void note_written(const std::vector<DiskWriter::Written>& written);

    State m_state = State::Closed;
    StoreFolder m_folders;  // engine thread; the writer has its own

    mutable std::mutex m_store_mutex;  // m_store: the engine thread, and the writer's notes of finished writes
    StoreMap m_store;

    mutable std::mutex m_writer_mutex;  // flush() reads m_writer from any thread
    std::unique_ptr<DiskWriter> m_writer;
};

}  // namespace framework::storage
