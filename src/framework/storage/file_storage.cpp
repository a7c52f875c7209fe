#include "framework/storage/file_storage.h"

#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/mapped_file.h"
#include "framework/storage/store_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <vector>

namespace framework::storage {

namespace {

// How long after the opening the large values of a store of an earlier version are moved into files of
// their own: a start is long over by then, and its reads and writes do not meet tens of megabytes more.
constexpr std::chrono::seconds CARRY_OVER_AFTER{1};

std::string read_failure(const std::string& why) {
    return "the app's storage could not be read: " + why;
}

std::string read_failure(const std::filesystem::path& path, const std::string& reason) {
    return read_failure(path.string() + ": " + reason);
}

bool holds_large_text(const Values& values) {
    for (const auto& [key, value] : values) {
        if (value.text && has_own_file(value.bytes))
            return true;
    }
    return false;
}

}  // namespace

FileStorage::FileStorage() : m_folders(StoreFolder::of_data_folder()) {}

FileStorage::FileStorage(std::filesystem::path folder) : m_folders(std::move(folder)) {}

// The writer's destructor writes what is still pending before its thread ends.
FileStorage::~FileStorage() = default;

void FileStorage::ensure_open() {
    core::require_engine_thread();
    if (m_state == State::Closed)
        open();
}

void FileStorage::open() {
    const auto folder = m_folders.folder(false);
    if (!folder) {
        // No folder yet, so no store: the writer makes the folder with the first change. A folder that is
        // there but cannot be used is read no further.
        m_state = folder.error().kind == FolderFaultKind::Missing ? State::Open : State::MemoryOnly;
        if (m_state == State::MemoryOnly)
            log::error(LOG_TARGET, read_failure(folder.error().message) + "; it is kept in memory");
        return;
    }
    // Its values folder is checked before a file in it is read or written.
    std::optional<std::string> refused;
    if (auto values = m_folders.values(false); !values && values.error().kind != FolderFaultKind::Missing)
        refused = values.error().message;
    read_small_file(*folder, !refused);
    if (refused)
        refuse_values_folder(*refused);
}

void FileStorage::read_small_file(int folder, bool may_carry_over) {
    const auto path = m_folders.path() / FILE_NAME;
    const std::string name(FILE_NAME);
    auto image = read_store_file_at(folder, name, MAX_SMALL_FILE_BYTES);
    std::string reason;
    bool is_no_file = false;  // a link, a FIFO or a device stands under the name
    if (image) {
        auto values = decode_store(*image);
        if (values) {
            const bool carries_over = holds_large_text(*values);
            m_store = StoreMap(std::move(*values));
            m_state = State::Open;
            // A store of an earlier version: its large values move into files of their own, so the
            // next write of the small file no longer carries them, once the start is over.
            if (carries_over && may_carry_over)
                start_writer(CARRY_OVER_AFTER);
            return;
        }
        reason = values.error();
    } else if (image.error().kind == core::FileErrorKind::NotFound) {
        m_state = State::Open;
        return;
    } else {
        reason = image.error().message;
        is_no_file =
            image.error().kind == core::FileErrorKind::Link || image.error().kind == core::FileErrorKind::NotRegular;
    }

    std::string message = read_failure(path, reason);
    // Only a file that can be read again is known to exist with bad content; anything else is left alone.
    // (Another user's file, or one others can write, is such a file.)
    if (!is_no_file && !read_store_file_at(folder, name, MAX_SMALL_FILE_BYTES)) {
        m_state = State::MemoryOnly;
        message += "; it is kept in memory";
    } else {
        const auto corrupt = m_folders.path() / CORRUPT_NAME;
        const std::string corrupt_name(CORRUPT_NAME);
        if (::renameat(folder, name.c_str(), folder, corrupt_name.c_str()) == 0) {
            m_state = State::Open;
            message += "; it was set aside as " + corrupt.string();
        } else {
            m_state = State::MemoryOnly;
            message +=
                "; it could not be set aside (" + std::string(std::strerror(errno)) + "), so it is kept in memory";
        }
    }
    log::error(LOG_TARGET, message);
}

bool FileStorage::visit_text(std::string_view key, const std::function<void(std::string_view)>& visit) {
    std::string file;
    std::uint64_t bytes = 0;
    SharedText in_memory;
    {
        std::lock_guard lock(m_store_mutex);
        const StoredValue* value = m_store.find(key);
        if (value == nullptr)
            return false;
        in_memory = value->text;
        file = value->file;
        bytes = value->bytes;
    }
    if (in_memory) {
        visit(*in_memory);
        return true;
    }
    // Without a text in memory no set of the key is pending, so no write replaces the file meanwhile.
    return visit_own_file(key, file, bytes, visit);
}

void FileStorage::refuse_values_folder(const std::string& why) {
    // The small file names the files there, so it is not written either.
    m_state = State::MemoryOnly;
    std::lock_guard lock(m_store_mutex);
    std::vector<std::string> unread;
    for (const auto& [key, value] : m_store.values()) {
        if (!value.text)
            unread.push_back(key);
    }
    for (const auto& key : unread)
        m_store.remove(key);
    log::error(LOG_TARGET, read_failure(why) + "; it is kept in memory");
}

bool FileStorage::visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                                 const std::function<void(std::string_view)>& visit) {
    const auto path = m_folders.values_path() / file;
    // The folder may have been made (or made again) by the writer since it was opened: it is reached anew.
    const auto folder = m_folders.values(false);
    // The key reads as absent from now on. The file is renamed aside, so its bytes stay; the writer then
    // forgets it. A file that cannot be renamed stays named (and untouched) until the key is set again.
    bool is_missing = false;
    std::string message;
    if (folder) {
        const auto read = visit_value_file_at(*folder, file, bytes, visit);
        if (read)
            return true;
        is_missing = read.error().kind == core::FileErrorKind::NotFound;
        message = read_failure(path, read.error().message);
    } else {
        // A values folder that is not there holds no file: the file is missing, in the system's words.
        is_missing = folder.error().kind == FolderFaultKind::Missing;
        message = is_missing ? read_failure(path, std::strerror(ENOENT)) : read_failure(folder.error().message);
    }
    bool is_forgotten = is_missing;
    if (!is_missing && folder) {
        const std::string corrupt = file + std::string(CORRUPT_SUFFIX);
        if (::renameat(*folder, file.c_str(), *folder, corrupt.c_str()) == 0) {
            message += "; it was set aside as " + (m_folders.values_path() / corrupt).string();
            is_forgotten = true;
        } else {
            message += "; it could not be set aside (" + std::string(std::strerror(errno)) + ")";
        }
    }
    log::error(LOG_TARGET, message);
    {
        std::lock_guard lock(m_store_mutex);
        m_store.remove(key);
    }
    if (is_forgotten && m_state == State::Open)
        send([key = std::string(key)](DiskWriter& writer) { writer.remove(key); });
    return false;
}

std::optional<std::string> FileStorage::get(std::string_view key) {
    ensure_open();
    std::optional<std::string> text;
    (void)visit_text(key, [&text](std::string_view found) { text.emplace(found); });
    return text;
}

bool FileStorage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    ensure_open();
    return visit_text(key, visit);
}

bool FileStorage::holds_value_file(std::string_view key, const ValueFile& file) {
    ensure_open();
    std::lock_guard lock(m_store_mutex);
    const StoredValue* value = m_store.find(key);
    return value != nullptr && !value->text && !value->file.empty() && value->file == file.file &&
           value->bytes == file.bytes;
}

std::expected<void, SetError> FileStorage::set(std::string_view key, std::string text) {
    ensure_open();
    SharedText stored;
    {
        std::lock_guard lock(m_store_mutex);
        auto changed = m_store.set(key, std::move(text));
        if (!changed)
            return std::unexpected(changed.error());
        if (!*changed)
            return {};
        stored = m_store.find(key)->text;
    }
    if (m_state == State::Open)
        send([key = std::string(key), stored](DiskWriter& writer) { writer.set(key, stored); });
    return {};
}

void FileStorage::remove(std::string_view key) {
    ensure_open();
    bool removed = false;
    {
        std::lock_guard lock(m_store_mutex);
        removed = m_store.remove(key);
    }
    if (removed && m_state == State::Open)
        send([key = std::string(key)](DiskWriter& writer) { writer.remove(key); });
}

void FileStorage::send(const std::function<void(DiskWriter&)>& change) {
    std::lock_guard lock(m_writer_mutex);
    if (m_writer) {
        change(*m_writer);
        return;
    }
    // The live store already holds the change; it is the writer's whole starting copy.
    make_writer(std::chrono::milliseconds(0));
}

void FileStorage::start_writer(std::chrono::milliseconds first_write_after) {
    std::lock_guard lock(m_writer_mutex);
    if (!m_writer)
        make_writer(first_write_after);
}

void FileStorage::make_writer(std::chrono::milliseconds first_write_after) {
    // The texts are shared with the live store, not copied.
    Values seed;
    {
        std::lock_guard store_lock(m_store_mutex);
        seed = m_store.values();
    }
    // The writer reaches the folders through descriptors of its own, duplicated from the store's.
    m_writer = std::make_unique<DiskWriter>(
        m_folders.duplicate(), std::move(seed),
        [this](const std::vector<DiskWriter::Written>& written) { note_written(written); }, first_write_after);
}

void FileStorage::note_written(const std::vector<DiskWriter::Written>& written) {
    std::lock_guard lock(m_store_mutex);
    for (const auto& value : written)
        m_store.note_written(value.key, value.text, value.file);
}

bool FileStorage::flush(std::chrono::milliseconds bound) {
    // The writer, once made, lives as long as this object, so the wait needs no lock and never holds up
    // the engine thread's next change.
    DiskWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writer_mutex);
        writer = m_writer.get();
    }
    return !writer || writer->flush(bound);
}

bool FileStorage::is_memory_only() {
    ensure_open();
    return m_state == State::MemoryOnly;
}

std::uint64_t FileStorage::disk_writes() const {
    std::lock_guard lock(m_writer_mutex);
    return m_writer ? m_writer->disk_writes() : 0;
}

std::uint64_t FileStorage::bytes_written() const {
    std::lock_guard lock(m_writer_mutex);
    return m_writer ? m_writer->bytes_written() : 0;
}

}  // namespace framework::storage
