#include "framework/storage/file_storage.h"

#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/read_failure.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_health.h"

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
    const auto folder = m_folders.folder(false);
    if (!folder) {
        switch (folder.error().kind) {
            case FolderFaultKind::Missing:
                // No folder yet, so no store: the writer makes the folder with the first change, and takes
                // the lock there while the folder still holds no small file.
                become_open(-1, SmallFile{.mark = SmallFileMark{}}, true);
                return;
            case FolderFaultKind::Refused:
                become_memory_only(read_failure(folder.error().message) + std::string(KEPT_IN_MEMORY));
                return;
            case FolderFaultKind::System:
                stay_unread(read_failure(folder.error().message));
                return;
        }
    }
    // Its values folder is checked before a file in it is read or written. One that cannot be reached
    // now only leaves the large values unread until it can.
    std::optional<std::string> refused;
    if (auto values = m_folders.values(false); !values && values.error().kind == FolderFaultKind::Refused)
        refused = values.error().message;
    SmallFile read = read_small_file(*folder);
    const auto path = m_folders.path() / FILE_NAME;
    switch (read.outcome) {
        case SmallFile::Outcome::Passing:
            stay_unread(read_failure(path, read.reason));
            return;
        case SmallFile::Outcome::Lasting:
            become_memory_only(read_failure(path, read.reason) + std::string(KEPT_IN_MEMORY));
            return;
        case SmallFile::Outcome::Damaged:
            if (refused) {
                become_memory_only(read_failure(path, read.reason) + std::string(KEPT_IN_MEMORY));
                return;
            }
            break;
        case SmallFile::Outcome::Read:
        case SmallFile::Outcome::Missing:
            break;
    }
    if (refused) {
        lay_over(std::move(read.values));
        refuse_values_folder(*refused);
        return;
    }
    if (lock_and_read(*folder, read))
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
    using enum core::FileErrorKind;
    read.reason = image.error().message;
    switch (image.error().kind) {
        case NotFound:
            read.outcome = Outcome::Missing;
            break;
        case Link:
        case NotRegular:
            read.outcome = Outcome::Damaged;
            read.is_foreign = true;
            break;
        case Folder:
        case OtherOwner:
        case OpenToOthers:
        case TooLarge:
            read.outcome = Outcome::Lasting;
            break;
        case Refused:
        case WrongSize:
        case Passing:
        case System:
            read.outcome = Outcome::Passing;
            break;
    }
    return read;
}

bool FileStorage::lock_and_read(int folder, SmallFile& read) {
    auto taken = m_lock.take(folder, m_folders.path());
    if (!taken) {
        switch (taken.error().kind) {
            case LockFaultKind::Busy: {
                // The other copy's store is shown as it was read; nothing of this one reaches the disk.
                lay_over(std::move(read.values));
                become_memory_only(taken.error().message);
                report_health(StoreHealth{HealthKind::InUse, taken.error().message});
                return false;
            }
            case LockFaultKind::Passing:
                stay_unread(read_failure(taken.error().message));
                return false;
            case LockFaultKind::Failed:
                // The lock file cannot be made (a read-only or full disk): the writer takes the lock before
                // it writes, and only while the small file is still the one read here.
                return true;
        }
    }
    const auto now = mark_small_file(folder);
    if (now && read.mark && *now == *read.mark)
        return true;
    // Another copy wrote between the read and the lock, which now keeps it from writing again.
    read = read_small_file(folder);
    const auto path = m_folders.path() / FILE_NAME;
    if (read.outcome == SmallFile::Outcome::Passing) {
        m_lock.release();
        stay_unread(read_failure(path, read.reason));
        return false;
    }
    if (read.outcome == SmallFile::Outcome::Lasting) {
        m_lock.release();
        become_memory_only(read_failure(path, read.reason) + std::string(KEPT_IN_MEMORY));
        return false;
    }
    return true;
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
            become_memory_only(message + "; it could not be set aside (" + std::string(std::strerror(error)) +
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
    const bool has_touched = !m_touched.empty();
    lay_over(std::move(read.values));
    m_state = State::Open;
    m_has_unkept_change = false;
    // A store of an earlier version: its large values move into files of their own, so the next write of
    // the small file no longer carries them, once the start is over.
    if (has_touched)
        start_writer(std::chrono::milliseconds(0));
    else if (may_carry_over && holds_large_text(m_store.values()))
        start_writer(CARRY_OVER_AFTER);
}

void FileStorage::lay_over(Values read) {
    // The changes made while the file could not be read are newer than it.
    std::lock_guard lock(m_store_mutex);
    for (const auto& key : m_touched) {
        if (const StoredValue* value = m_store.find(key))
            read.insert_or_assign(key, *value);
        else
            read.erase(key);
    }
    m_store = StoreMap(std::move(read));
    m_touched.clear();
    m_has_read_small_file = true;
}

void FileStorage::stay_unread(const std::string& message) {
    m_state = State::Unread;
    if (message != m_last_unread) {
        log::error(LOG_TARGET, message + std::string(READ_AGAIN));
        m_last_unread = message;
    }
    if (!m_told_unreadable) {
        m_told_unreadable = true;
        report_health(StoreHealth{HealthKind::Unreadable, message});
    }
}

void FileStorage::become_memory_only(const std::string& message) {
    m_state = State::MemoryOnly;
    log::error(LOG_TARGET, message);
}

}  // namespace framework::storage
