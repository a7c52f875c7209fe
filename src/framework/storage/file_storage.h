#pragma once
// FileStorage: the store kept in "storage.json" of the data folder.
//
// States, entered once each in this order:
//   closed       no call yet; nothing has been read.
//   open         the file was read (or was missing); changes go to the writer, started by the first one.
//   memory-only  the file was damaged and could not be set aside; changes live in memory for the rest of
//                the run and the file stays untouched.
// Transitions: closed -> open or memory-only in ensure_open(), at the first get, set or remove of the run.
//
// Opening: a missing file gives an empty store without a message. A file that is not one JSON object of
// strings (or cannot be read) gives an empty store and one error record: when the file can be read again it
// is moved to "storage.json.corrupt" and a fresh file is written at the next change; otherwise, or when the
// move fails, the store works in memory only.
//
// get, set and remove: engine thread (they stop the program elsewhere). flush: any thread.

#include "framework/storage/disk_writer.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_map.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace framework::storage {

class FileStorage final : public Storage {
public:
    // The store of the data folder as it is now; nothing is read until the first call.
    FileStorage();
    ~FileStorage() override;

    std::optional<std::string> get(std::string_view key) override;
    bool read(std::string_view key, const std::function<void(std::string_view)>& visit) override;
    [[nodiscard]] std::expected<void, SetError> set(std::string_view key, std::string text) override;
    void remove(std::string_view key) override;
    bool flush(std::chrono::milliseconds bound) override;

    // After the first call: whether the store was opened in memory-only mode. Engine thread.
    bool is_memory_only();
    // Completed writes of the file in this run, for tests and benchmarks. Any thread.
    std::uint64_t disk_writes() const;

    const std::filesystem::path& folder() const { return m_folder; }

private:
    enum class State { Closed, Open, MemoryOnly };

    void ensure_open();
    // Reads the file; on damage sets it aside or enters memory-only mode, as the header says.
    void open();
    // Hands one change to the writer, starting it with the live store as its copy at the first change.
    void send_set(std::string_view key, const std::string& text);
    void send_remove(std::string_view key);

    const std::filesystem::path m_folder;
    State m_state = State::Closed;
    StoreMap m_store;

    mutable std::mutex m_writer_mutex;  // flush() reads m_writer from any thread
    std::unique_ptr<DiskWriter> m_writer;
};

}  // namespace framework::storage
