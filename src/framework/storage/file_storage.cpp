#include "framework/storage/file_storage.h"

#include "framework/core/engine_thread.h"
#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/read_failure.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_health.h"
#include "framework/storage/value_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace framework::storage {

namespace {

namespace sys = core::sys;

}  // namespace

FileStorage::FileStorage() : m_folders(StoreFolder::of_data_folder()) {}

FileStorage::FileStorage(std::filesystem::path folder) : m_folders(std::move(folder)) {}

// The writer's destructor writes what is still pending before its thread ends; the lock goes with it.
FileStorage::~FileStorage() = default;

void FileStorage::ensure_open() {
    core::require_engine_thread();
    if (m_state == State::Closed || m_state == State::Unread)
        open();
}

ReadResult FileStorage::visit_text(std::string_view key, const std::function<void(std::string_view)>& visit) {
    std::string file;
    std::uint64_t bytes = 0;
    SharedText in_memory;
    {
        std::lock_guard lock(m_store_mutex);
        const StoredValue* value = m_store.find(key);
        if (value == nullptr) {
            // Before the small file is read, only the keys changed since are known; the large values of
            // a values folder that is not read are not known either.
            if ((!m_has_read_small_file && !m_touched.contains(key)) || m_unreachable_keys.contains(key))
                return hold(key);
            return release(key, ReadResult::Absent);
        }
        in_memory = value->text;
        file = value->file;
        bytes = value->bytes;
    }
    if (in_memory) {
        visit(*in_memory);
        return release(key, ReadResult::Found);
    }
    // Without a text in memory no set of the key is pending, so no write replaces the file meanwhile.
    const ReadResult read = visit_own_file(key, file, bytes, visit);
    return read == ReadResult::Unreadable ? hold(key) : release(key, read);
}

ReadResult FileStorage::hold(std::string_view key) {
    m_held_keys.emplace(key);
    return ReadResult::Unreadable;
}

ReadResult FileStorage::release(std::string_view key, ReadResult read) {
    if (const auto found = m_held_keys.find(key); found != m_held_keys.end())
        m_held_keys.erase(found);
    return read;
}

std::optional<SetError> FileStorage::refusal(std::string_view key) {
    // A store that runs from memory writes nothing this run: it keeps the change for its gets.
    if (!m_held_keys.contains(key) || m_state == State::MemoryOnly) {
        // A change that goes through replaces a refused one of the same key, and what was not read.
        if (const auto found = m_unreachable_keys.find(key); found != m_unreachable_keys.end())
            m_unreachable_keys.erase(found);
        if (const auto found = m_refused_keys.find(key); found != m_refused_keys.end()) {
            m_refused_keys.erase(found);
            m_has_refused_change = !m_refused_keys.empty();
        }
        return std::nullopt;
    }
    m_refused_keys.emplace(key);
    m_has_refused_change = true;
    return SetError{SetError::Kind::Unread, 0, std::string(UNREAD_TEXT)};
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
    for (const auto& key : unread) {
        m_store.remove(key);
        m_unreachable_keys.insert(key);
    }
    log::error(LOG_TARGET, read_failure(why) + std::string(KEPT_IN_MEMORY));
}

void FileStorage::note_unread_value(std::string_view key, const std::string& message) {
    if (m_unread_keys.emplace(key).second)
        log::error(LOG_TARGET, message + std::string(READ_AGAIN));
    if (!m_told_unreadable) {
        m_told_unreadable = true;
        report_health(StoreHealth{HealthKind::Unreadable, message});
    }
}

ReadResult FileStorage::visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                                       const std::function<void(std::string_view)>& visit) {
    const auto path = m_folders.values_path() / file;
    // The folder may have been made (or made again) by the writer since it was opened: it is reached anew.
    const auto folder = m_folders.values(false);
    std::string message;
    bool is_missing = false;
    if (folder) {
        auto text = read_value_file_at(*folder, file, bytes);
        if (text) {
            if (const auto found = m_unread_keys.find(key); found != m_unread_keys.end())
                m_unread_keys.erase(found);
            visit(*text);
            return ReadResult::Found;
        }
        message = read_failure(path, text.error().message);
        is_missing = text.error().kind == core::FileErrorKind::NotFound;
        if (!is_missing && !proves_damage(text.error())) {
            note_unread_value(key, message);
            return ReadResult::Unreadable;
        }
    } else if (folder.error().kind == FolderFaultKind::System) {
        note_unread_value(key, read_failure(folder.error().message));
        return ReadResult::Unreadable;
    } else {
        // A values folder that is not there holds no file: the file is missing, in the system's words.
        is_missing = folder.error().kind == FolderFaultKind::Missing;
        message = is_missing ? read_failure(path, std::strerror(ENOENT)) : read_failure(folder.error().message);
    }
    // The key reads as absent from now on. A damaged file is renamed aside, so its bytes stay; the writer
    // then forgets it. A file that cannot be renamed stays named (and untouched) until the key is set again;
    // a store that may not write renames nothing.
    bool is_forgotten = is_missing;
    if (!is_missing && folder && m_state == State::Open) {
        const std::string corrupt = file + std::string(CORRUPT_SUFFIX);
        if (sys::rename_at(*folder, file.c_str(), *folder, corrupt.c_str()) == 0) {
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
    // Gone for good, not unread: the owner's defaults are then the record.
    return ReadResult::Absent;
}

std::optional<std::string> FileStorage::get(std::string_view key) {
    ensure_open();
    std::optional<std::string> text;
    (void)visit_text(key, [&text](std::string_view found) { text.emplace(found); });
    return text;
}

ReadResult FileStorage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    ensure_open();
    return visit_text(key, visit);
}

bool FileStorage::holds_value_file(std::string_view key, const ValueFile& file) {
    ensure_open();
    bool holds = false;
    {
        std::lock_guard lock(m_store_mutex);
        const StoredValue* value = m_store.find(key);
        holds = value != nullptr && !value->text && !value->file.empty() && value->file == file.file &&
                value->bytes == file.bytes;
    }
    // The caller read the file's text itself: the key's kept text was seen.
    if (holds)
        (void)release(key, ReadResult::Found);
    return holds;
}

std::expected<void, SetError> FileStorage::set(std::string_view key, std::string text) {
    ensure_open();
    if (auto refused = refusal(key))
        return std::unexpected(std::move(*refused));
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
    note_change(key, [key = std::string(key), stored](DiskWriter& writer) { writer.set(key, stored); });
    return {};
}

std::expected<void, SetError> FileStorage::remove(std::string_view key) {
    ensure_open();
    if (auto refused = refusal(key))
        return std::unexpected(std::move(*refused));
    bool removed = false;
    {
        std::lock_guard lock(m_store_mutex);
        removed = m_store.remove(key);
    }
    // A key that could not be read yet may still stand in the small file: its removal is kept for then.
    if (removed || !m_has_read_small_file)
        note_change(key, [key = std::string(key)](DiskWriter& writer) { writer.remove(key); });
    return {};
}

void FileStorage::note_change(std::string_view key, const std::function<void(DiskWriter&)>& change) {
    switch (m_state) {
        case State::Open:
            send(change);
            return;
        case State::Closed:
        case State::Unread:
        case State::MemoryOnly:
            // Known from now on, though the small file was not read: a get sees the change.
            if (!m_has_read_small_file)
                m_touched.emplace(key);
            m_has_unkept_change = true;
            return;
    }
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
    // The writer reaches the folders through descriptors of its own, duplicated from the store's, and
    // holds the lock from now on.
    DiskWriter::Start start{first_write_after, m_may_sweep, std::move(m_lock), m_read_mark};
    m_writer = std::make_unique<DiskWriter>(
        m_folders.duplicate(), std::move(seed),
        [this](const std::vector<DiskWriter::Written>& written) { note_written(written); }, std::move(start));
}

void FileStorage::note_written(const std::vector<DiskWriter::Written>& written) {
    std::lock_guard lock(m_store_mutex);
    for (const auto& value : written)
        m_store.note_written(value.key, value.text, value.file);
}

bool FileStorage::flush(std::chrono::milliseconds bound) {
    if (m_has_unkept_change || m_has_refused_change)
        return false;
    // The writer, once made, lives as long as this object, so the wait needs no lock and never holds up
    // the engine thread's next change.
    DiskWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writer_mutex);
        writer = m_writer.get();
    }
    return !writer || writer->flush(bound);
}

bool FileStorage::keeps_changes_in_memory() const {
    if (m_has_unkept_change || m_has_refused_change)
        return true;
    std::lock_guard lock(m_writer_mutex);
    return m_writer && m_writer->is_benched();
}

bool FileStorage::is_memory_only() {
    ensure_open();
    if (m_state == State::MemoryOnly)
        return true;
    std::lock_guard lock(m_writer_mutex);
    return m_writer && m_writer->is_benched();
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
