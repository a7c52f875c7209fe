#include "framework/storage/file_storage.h"

#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_verdict.h"
#include "framework/storage/read_failure.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_health.h"

#include <cassert>
#include <cerrno>
#include <cstring>

// The opening of the file store: its folders, the small file and the lock, and the state each outcome
// leads to (file_storage.h). Engine thread.

namespace framework::storage {

namespace {

namespace sys = core::sys;

// How long after the opening the large values of a store of an earlier version are moved into files of
// their own: a start is long over by then, and its reads and writes do not meet tens of megabytes more.
constexpr std::chrono::seconds CARRY_OVER_AFTER{1};

bool holds_large_text(const Values& values) {
    for (const auto& [key, value] : values) {
        if (value.text && has_own_file(value.bytes))
            return true;
    }
    return false;
}

}  // namespace

void FileStorage::open() {
    // 1. The folder.
    const auto folder = m_folders.folder(false);
    if (!folder) {
        switch (folder.error().kind) {
            case FolderFaultKind::Missing:
                // No folder yet, so no store: the writer makes the folder with the first change, and takes
                // the lock there while the folder still holds no small file.
                become_open(-1, SmallFile{.mark = SmallFileMark{}}, true);
                return;
            case FolderFaultKind::Refused:
                become_memory_only_unread(read_failure(folder.error().message) + std::string(KEPT_IN_MEMORY));
                return;
            case FolderFaultKind::System:
                stay_unread(read_failure(folder.error().message));
                return;
        }
    }
    // 2. Its values folder is checked before a file in it is read or written. One that cannot be reached
    //    now only leaves the large values unread until it can.
    std::optional<std::string> refused;
    if (auto values = m_folders.values(false); !values && values.error().kind == FolderFaultKind::Refused)
        refused = values.error().message;
    // 3. The small file.
    SmallFile read = read_small_file(*folder);
    using Outcome = SmallFile::Outcome;
    const bool is_usable =
        read.outcome == Outcome::Read || read.outcome == Outcome::Missing || read.outcome == Outcome::Damaged;
    // 4. The lock, for a store that will use what it read; the small file is read again under it when
    //    another copy wrote it between the read and the lock.
    if (is_usable && !refused) {
        auto taken = m_lock.take_after_read(*folder, m_folders.path(), read.mark);
        if (!taken) {
            switch (taken.error().kind) {
                case LockFaultKind::Busy:
                    // The other copy's store is shown as it was read; nothing of this one reaches the disk.
                    lay_over(std::move(read.values), read.mark);
                    become(State::MemoryOnly);
                    log::error(LOG_TARGET, taken.error().message);
                    report_health(StoreHealth{HealthKind::InUse, taken.error().message});
                    return;
                case LockFaultKind::Passing:
                    stay_unread(read_failure(taken.error().message));
                    return;
                case LockFaultKind::Failed:
                case LockFaultKind::Blocked:
                    // The lock file cannot be made (a read-only or full disk, or something in its place that
                    // cannot be set aside): the writer takes the lock before it writes, and only while the
                    // small file is still the one read here; it tells the user what keeps it from writing.
                    break;
            }
        } else if (!*taken) {
            read = read_small_file(*folder);
        }
    }
    // 5. What the read gave decides the state.
    const auto path = m_folders.path() / FILE_NAME;
    switch (read.outcome) {
        case Outcome::Passing:
            m_lock.release();
            stay_unread(read_failure(path, read.reason));
            return;
        case Outcome::Lasting:
            m_lock.release();
            become_memory_only_unread(read_failure(path, read.reason) + std::string(KEPT_IN_MEMORY));
            return;
        case Outcome::Damaged:
            if (refused) {
                become_memory_only_unread(read_failure(path, read.reason) + std::string(KEPT_IN_MEMORY));
                return;
            }
            break;
        case Outcome::Read:
        case Outcome::Missing:
            break;
    }
    if (refused) {
        lay_over(std::move(read.values), read.mark);
        refuse_values_folder(*refused);
        return;
    }
    become_open(*folder, std::move(read), true);
}

FileStorage::SmallFile FileStorage::read_small_file(int folder) {
    using Outcome = SmallFile::Outcome;
    SmallFile read;
    read.mark = mark_small_file(folder);
    if (!read.mark) {
        read.outcome = Outcome::Passing;
        read.reason = std::strerror(errno);
        return read;
    }
    auto image = read_store_file_at(folder, FILE_NAME, MAX_SMALL_FILE_BYTES);
    if (image) {
        auto values = decode_store(*image);
        if (values) {
            read.outcome = Outcome::Read;
            read.values = std::move(*values);
        } else {
            read.outcome = Outcome::Damaged;
            read.reason = std::move(values.error());
        }
        return read;
    }
    read.reason = image.error().message;
    switch (verdict_of(StoreFileRole::Small, image.error())) {
        case FileVerdict::Missing:
            read.outcome = Outcome::Missing;
            break;
        case FileVerdict::Foreign:
            read.outcome = Outcome::Damaged;
            read.is_foreign = true;
            break;
        case FileVerdict::Refused:
            read.outcome = Outcome::Lasting;
            break;
        case FileVerdict::Passing:
            read.outcome = Outcome::Passing;
            break;
    }
    return read;
}

void FileStorage::become(State next) {
    // Every move starts from Closed or Unread, in open(): the other states last for the run.
    assert(m_state == State::Closed || m_state == State::Unread);
    m_state = next;
}

void FileStorage::become_open(int folder, SmallFile read, bool may_carry_over) {
    if (read.outcome == SmallFile::Outcome::Damaged) {
        const auto path = m_folders.path() / FILE_NAME;
        const auto corrupt = m_folders.path() / CORRUPT_NAME;
        const std::string name(FILE_NAME);
        const std::string corrupt_name(CORRUPT_NAME);
        std::string message = read_failure(path, read.reason);
        if (sys::rename_at(folder, name.c_str(), folder, corrupt_name.c_str()) != 0) {
            const int error = errno;
            m_lock.release();
            become_memory_only_unread(message + "; it could not be set aside (" + std::string(std::strerror(error)) +
                                      "), so it is kept in memory");
            return;
        }
        message += "; it was set aside as " + corrupt.string();
        log::error(LOG_TARGET, message);
        // The files it named stay, for its recovery: this run sweeps nothing.
        m_may_sweep = false;
        read.mark = SmallFileMark{};
        read.values.clear();
        if (read.is_foreign)
            report_health(StoreHealth{HealthKind::SetAside, message});
    }
    if (!m_lock.is_held())
        m_read_mark = read.mark;
    for (const auto& [key, value] : read.values) {
        if (!value.file.empty())
            m_named_on_disk.insert(value.file);
    }
    const bool has_blind_changes = m_has_unkept_change;
    lay_over(std::move(read.values), read.mark);
    become(State::Open);
    m_has_unkept_change = false;
    // The changes made while unread go to the writer. A store of an earlier version: its large values move
    // into files of their own, so the next write of the small file no longer carries them, once the start
    // is over.
    if (has_blind_changes)
        start_writer(std::chrono::milliseconds(0));
    else if (may_carry_over && holds_large_text(m_store.values()))
        start_writer(CARRY_OVER_AFTER);
}

void FileStorage::lay_over(Values read, const std::optional<SmallFileMark>& mark) {
    // The changes made while the file could not be read are newer than it, unless another copy wrote it
    // after they were made.
    std::lock_guard lock(m_store_mutex);
    for (const auto& [key, change] : m_keys.take_blind()) {
        if (mark && !blind_change_wins(change, *mark)) {
            log::warn(LOG_TARGET, "storage `" + key +
                                      "` was changed while the small file could not be read, and another copy of "
                                      "the program wrote the file after that change: its value is kept");
            m_keys.refuse(key);
            continue;
        }
        if (const StoredValue* value = m_store.find(key))
            read.insert_or_assign(key, *value);
        else
            read.erase(key);
    }
    m_store = StoreMap(std::move(read));
}

void FileStorage::stay_unread(const std::string& message) {
    become(State::Unread);
    if (message != m_last_unread) {
        log::error(LOG_TARGET, message + std::string(READ_AGAIN));
        m_last_unread = message;
    }
    if (!m_told_unreadable) {
        m_told_unreadable = true;
        report_health(StoreHealth{HealthKind::Unreadable, message});
    }
}

void FileStorage::become_memory_only_unread(const std::string& message) {
    become(State::MemoryOnlyUnread);
    log::error(LOG_TARGET, message);
}

}  // namespace framework::storage
