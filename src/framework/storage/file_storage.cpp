#include "framework/storage/file_storage.h"

#include "framework/core/engine_thread.h"
#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_verdict.h"
#include "framework/storage/read_failure.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_health.h"
#include "framework/storage/value_file.h"

#include <cassert>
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

void FileStorage::check_invariants() const {
#ifndef NDEBUG
    m_keys.check_invariants();
    // Invariant 1: no writer before the store is open.
    {
        std::lock_guard lock(m_writer_mutex);
        assert(!m_writer || m_state == State::Open);
    }
    // Changes made while the small file is unread are Blind until it is read; an open store has none
    // kept from the disk.
    assert(m_state != State::Open || !m_has_unkept_change);
    assert(m_state != State::Closed || m_keys.is_empty());
#endif
}

void FileStorage::ensure_open() {
    core::require_engine_thread();
    if (m_state == State::Closed || m_state == State::Unread)
        open();
    check_invariants();
}

ReadResult FileStorage::visit_text(std::string_view key, const std::function<void(std::string_view)>& visit) {
    std::string file;
    std::uint64_t bytes = 0;
    SharedText in_memory;
    const KeyState state = m_keys.state(key);
    {
        std::lock_guard lock(m_store_mutex);
        const StoredValue* value = m_store.find(key);
        if (value == nullptr) {
            // Before the small file is read, only the keys changed since are known; the large values of
            // a values folder that is not read are not known either.
            if ((!has_read_small_file() && state != KeyState::Blind) || state == KeyState::Unreachable)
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
    // A damaged file that stays named reads as absent, untouched.
    if (state == KeyState::Damaged)
        return ReadResult::Absent;
    // Without a text in memory no set of the key is pending, so no write replaces the file meanwhile.
    const ReadResult read = visit_own_file(key, file, bytes, visit);
    return read == ReadResult::Unreadable ? hold(key) : release(key, read);
}

ReadResult FileStorage::hold(std::string_view key) {
    m_keys.hold(key);
    return ReadResult::Unreadable;
}

ReadResult FileStorage::release(std::string_view key, ReadResult read) {
    m_keys.release(key);
    return read;
}

std::optional<SetError> FileStorage::refusal(std::string_view key) {
    const KeyState state = m_keys.state(key);
    // A store that runs from memory writes nothing this run: it keeps the change for its gets.
    if ((state != KeyState::Held && state != KeyState::Unreachable) || is_kept_in_memory())
        return std::nullopt;
    m_keys.refuse(key);
    return SetError{SetError::Kind::Unread, 0, std::string(UNREAD_TEXT)};
}

void FileStorage::note_key_change(std::string_view key) {
    if (has_read_small_file()) {
        m_keys.change(key, std::nullopt);
        return;
    }
    // Known from now on, though the small file was not read: a get sees the change, and the read lays it
    // over what the file holds, by what the change could see of the file.
    std::optional<SmallFileMark> seen;
    if (m_state == State::Unread) {
        if (auto folder = m_folders.folder(false))
            seen = mark_small_file(*folder);
    }
    m_keys.change(key, blind_change_now(seen));
}

void FileStorage::refuse_values_folder(const std::string& why) {
    // The small file names the files there, so it is not written either.
    become(State::MemoryOnly);
    std::lock_guard lock(m_store_mutex);
    std::vector<std::string> unread;
    for (const auto& [key, value] : m_store.values()) {
        if (!value.text)
            unread.push_back(key);
    }
    for (const auto& key : unread) {
        m_store.remove(key);
        m_keys.make_unreachable(key);
    }
    log::error(LOG_TARGET, read_failure(why) + std::string(KEPT_IN_MEMORY));
}

void FileStorage::note_unread_value(std::string_view key, const std::string& message) {
    if (m_keys.note_failure_logged(key))
        log::error(LOG_TARGET, message + std::string(READ_AGAIN));
    if (!m_told_unreadable) {
        m_told_unreadable = true;
        report_health(StoreHealth{HealthKind::Unreadable, message});
    }
}

void FileStorage::forget(std::string_view key) {
    {
        std::lock_guard lock(m_store_mutex);
        m_store.remove(key);
    }
    if (m_state == State::Open)
        send([key = std::string(key)](DiskWriter& writer) { writer.remove(key); });
}

ReadResult FileStorage::visit_own_file(std::string_view key, const std::string& file, std::uint64_t bytes,
                                       const std::function<void(std::string_view)>& visit) {
    const auto path = m_folders.values_path() / file;
    // The folder may have been made (or made again) by the writer since it was opened: it is reached anew.
    const auto folder = m_folders.values(false);
    if (!folder) {
        switch (folder.error().kind) {
            case FolderFaultKind::Missing:
                // A values folder that is not there holds no file: the file is missing, in the system's words.
                log::error(LOG_TARGET, read_failure(path, std::strerror(ENOENT)));
                forget(key);
                return ReadResult::Absent;
            case FolderFaultKind::Refused:
            case FolderFaultKind::System:
                // Not its file's fault: the key stays named and is read again.
                note_unread_value(key, read_failure(folder.error().message));
                return ReadResult::Unreadable;
        }
    }
    auto text = read_value_file_at(*folder, file, bytes);
    if (text) {
        visit(*text);
        return ReadResult::Found;
    }
    std::string message = read_failure(path, text.error().message);
    switch (verdict_of(StoreFileRole::Value, text.error())) {
        case FileVerdict::Passing:
        case FileVerdict::Refused:
            note_unread_value(key, message);
            return ReadResult::Unreadable;
        case FileVerdict::Missing:
            log::error(LOG_TARGET, message);
            forget(key);
            return ReadResult::Absent;
        case FileVerdict::Foreign:
            break;
    }
    // The key reads as absent from now on: gone for good, not unread, so the owner's defaults are then the
    // record. A damaged file is renamed aside, so its bytes stay; the writer then forgets it. A file that
    // cannot be renamed stays named (and untouched) until the key is set again; a store that may not write
    // renames nothing.
    if (m_state == State::Open) {
        const std::string corrupt = file + std::string(CORRUPT_SUFFIX);
        if (sys::rename_at(*folder, file.c_str(), *folder, corrupt.c_str()) == 0) {
            log::error(LOG_TARGET, message + "; it was set aside as " + (m_folders.values_path() / corrupt).string());
            forget(key);
            return ReadResult::Absent;
        }
        message += "; it could not be set aside (" + std::string(std::strerror(errno)) + ")";
    }
    log::error(LOG_TARGET, message);
    m_keys.make_damaged(key);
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
    if (m_keys.state(key) == KeyState::Damaged)
        return false;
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
        if (*changed)
            stored = m_store.find(key)->text;
    }
    note_key_change(key);
    if (stored)
        note_change([key = std::string(key), stored](DiskWriter& writer) { writer.set(key, stored); });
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
    note_key_change(key);
    // A key that could not be read yet may still stand in the small file: its removal is kept for then.
    if (removed || !has_read_small_file())
        note_change([key = std::string(key)](DiskWriter& writer) { writer.remove(key); });
    return {};
}

void FileStorage::note_change(const std::function<void(DiskWriter&)>& change) {
    if (m_state == State::Open) {
        send(change);
        return;
    }
    // Unread, or a memory-only state: the change lives in memory (the read lays it over the file).
    m_has_unkept_change = true;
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
    DiskWriter::Start start{first_write_after, m_may_sweep, std::move(m_lock), m_read_mark, m_named_on_disk};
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
    // The writer, once made, lives as long as this object, so the wait needs no lock and never holds up
    // the engine thread's next change. It writes what it holds even while a change lives in memory only.
    DiskWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writer_mutex);
        writer = m_writer.get();
    }
    const bool written = !writer || writer->flush(bound);
    // Invariant 3, answered here only.
    return written && !m_has_unkept_change && !m_keys.has_refused_change();
}

bool FileStorage::keeps_changes_in_memory() const {
    if (m_has_unkept_change || m_keys.has_refused_change())
        return true;
    std::lock_guard lock(m_writer_mutex);
    return m_writer && m_writer->is_benched();
}

bool FileStorage::is_memory_only() {
    ensure_open();
    if (is_kept_in_memory())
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
