#include "framework/storage/disk_writer.h"

#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_stem.h"
#include "framework/storage/file_verdict.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_health.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace framework::storage {

namespace {

namespace sys = core::sys;

constexpr std::chrono::seconds FIRST_RETRY{1};
constexpr std::chrono::seconds LAST_RETRY{30};
// A large value's file is read back to compare only up to the cap on one value.
constexpr std::uint64_t MAX_VALUE_FILE_BYTES = QUOTA_BYTES;

WriteFault system_failure(std::string_view step, const std::filesystem::path& path, int error) {
    return WriteFault{{WriteFaultKind::NotWritten, std::string(step) + " " + path.string() + ": " + std::strerror(error)},
                      error};
}

WriteFault not_written(std::string text) {
    return WriteFault{{WriteFaultKind::NotWritten, std::move(text)}};
}

// The number at the end of a value's file name ("tolvex.library.17"), also under a set-aside name.
std::optional<std::uint64_t> number_of(std::string_view name) {
    if (name.ends_with(CORRUPT_SUFFIX))
        name.remove_suffix(CORRUPT_SUFFIX.size());
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return std::nullopt;
    std::uint64_t number = 0;
    const auto digits = name.substr(dot + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

}  // namespace

DiskWriter::DiskWriter(StoreFolder folder, Values seed, WrittenListener on_written, Start start)
    : m_folder(folder.path()),
      m_values_folder(folder.values_path()),
      m_on_written(std::move(on_written)),
      m_copy(std::move(seed)),
      m_folders(std::move(folder)),
      m_may_sweep(start.may_sweep),
      m_lock(std::move(start.lock)),
      m_read_mark(start.read_mark),
      m_named_on_disk(std::move(start.named_on_disk)),
      m_pending(unwritten_sets(m_copy)),
      m_first_write_at(std::chrono::steady_clock::now() + start.first_write_after),
      m_thread([this] { run(); }) {}

DiskWriter::~DiskWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_is_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

std::vector<DiskWriter::Change> DiskWriter::unwritten_sets(Values& copy) {
    std::vector<Change> sets;
    for (auto& [key, value] : copy) {
        if (value.text && !value.file.empty())
            sets.push_back(Change{key, std::exchange(value.text, nullptr)});
    }
    return sets;
}

void DiskWriter::set(std::string key, SharedText text) {
    submit(Change{std::move(key), std::move(text)});
}

void DiskWriter::remove(std::string key) {
    submit(Change{std::move(key), nullptr});
}

void DiskWriter::submit(Change change) {
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(change));
        ++m_submitted;
    }
    m_wake.notify_one();
}

bool DiskWriter::flush(std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = ++m_flushes_asked;
    m_wake.notify_one();
    // A failed write counts as finished: the flush waits for a try of its own unless the disk already
    // holds everything, or nothing more is written this run.
    return m_finished_cv.wait_for(lock, bound,
                                  [&] {
                                      return m_finished == m_submitted &&
                                             (m_is_on_disk || m_is_benched || m_flushes_tried >= asked);
                                  }) &&
           m_is_on_disk;
}

std::uint64_t DiskWriter::disk_writes() const {
    std::lock_guard lock(m_mutex);
    return m_disk_writes;
}

std::uint64_t DiskWriter::bytes_written() const {
    std::lock_guard lock(m_mutex);
    return m_bytes_written;
}

bool DiskWriter::is_benched() const {
    std::lock_guard lock(m_mutex);
    return m_is_benched;
}

void DiskWriter::check_invariants() const {
#ifndef NDEBUG
    assert(m_finished <= m_submitted);
    assert(m_flushes_tried <= m_flushes_asked);
    assert(!m_is_on_disk || !m_is_dirty);
#endif
}

void DiskWriter::run() {
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, m_first_write_at, [&] { return m_is_stopping || m_flushes_asked > 0; });
    }
    note_dropped_before_start();
    // The sweep comes before any write of this run: every file this writer makes later is named by its
    // copy or waits in m_obsolete. It waits for the lock: only its holder may remove a file.
    if (ensure_lock())
        m_is_listed = list_values_folder(m_may_sweep);
    for (;;) {
        std::vector<Change> batch;
        std::uint64_t covered = 0;
        std::uint64_t flushes = 0;
        bool is_stopping = false;
        bool is_benched = false;
        {
            std::unique_lock lock(m_mutex);
            const auto has_work = [&] {
                return !m_pending.empty() || m_is_stopping || (m_is_dirty && m_flushes_asked > m_flushes_tried);
            };
            // A failed write is tried again when its pause is over (invariant 4); a benched writer only
            // keeps its copy (invariant 7).
            if (m_is_dirty && m_failures > 0 && !m_is_benched)
                m_wake.wait_until(lock, m_retry_at, has_work);
            else if (!m_is_dirty || m_is_benched)
                m_wake.wait(lock, has_work);
            if (m_is_stopping && m_pending.empty() && (!m_is_dirty || m_is_benched))
                return;  // nothing left to write (invariant 5)
            // Every change waiting now goes into this one write.
            batch.swap(m_pending);
            covered = m_submitted;
            flushes = m_flushes_asked;
            is_stopping = m_is_stopping;
            is_benched = m_is_benched;
        }
        std::vector<Written> written;
        for (auto& change : batch)
            m_is_dirty = apply(change, written) || m_is_dirty;
        std::expected<std::uint64_t, WriteFault> result = 0;
        bool is_blocked = false;
        if (m_is_dirty && !is_benched) {
            if (auto locked = ensure_lock(); !locked && locked.error().kind == LockFaultKind::Busy) {
                bench(locked.error().message);
                is_benched = true;
            } else if (!locked) {
                is_blocked = locked.error().kind == LockFaultKind::Blocked;
                result = std::unexpected(not_written(locked.error().message));
            } else {
                result = write_copy(written);
            }
        }
        if (!is_benched)
            note_result(result, is_blocked);
        if (!written.empty())
            m_on_written(written);
        {
            std::lock_guard lock(m_mutex);
            m_finished = covered;
            m_flushes_tried = flushes;
            m_is_on_disk = !m_is_dirty;
            check_invariants();
            if (result && *result > 0) {
                ++m_disk_writes;
                m_bytes_written += *result;
            }
        }
        m_finished_cv.notify_all();
        if (is_stopping && m_is_dirty)
            return;  // the run ends: one last try was made
    }
}

void DiskWriter::note_dropped_before_start() {
    std::set<std::string, std::less<>> named;
    for (const auto& [key, value] : m_copy) {
        if (!value.file.empty())
            named.insert(value.file);
    }
    for (const auto& name : m_named_on_disk) {
        if (!named.contains(name))
            m_obsolete.push_back(name);
    }
}

bool DiskWriter::apply(Change& change, std::vector<Written>& written) {
    auto found = m_copy.find(change.key);
    if (!change.text) {
        if (found == m_copy.end())
            return false;
        if (!found->second.file.empty())
            m_obsolete.push_back(found->second.file);
        m_copy.erase(found);
        return true;
    }
    const std::string& text = *change.text;
    const std::uint64_t bytes = text.size();
    if (found == m_copy.end()) {
        m_copy.emplace(std::move(change.key), StoredValue{std::move(change.text), {}, bytes});
        return true;
    }
    StoredValue& old = found->second;
    if (old.text && *old.text == text)
        return false;
    if (!old.text && file_holds(old, text)) {
        // The live store could not compare a text it no longer held; the file is unchanged.
        written.push_back(Written{change.key, change.text, old.file});
        return false;
    }
    if (!old.file.empty())
        m_obsolete.push_back(old.file);
    old = StoredValue{std::move(change.text), {}, bytes};
    return true;
}

bool DiskWriter::file_holds(const StoredValue& value, const std::string& text) {
    if (value.file.empty() || !open_folders(true))
        return false;
    auto held = read_store_file_at(m_values_fd, value.file, MAX_VALUE_FILE_BYTES, text.size());
    return held && *held == text;
}

std::expected<void, WriteFault> DiskWriter::open_folders(bool with_values) {
    // This store's own folder: made again where it was removed while the program ran (never the data
    // folder of the process, when the store has another).
    if (with_values) {
        auto values = m_folders.values(true);
        if (!values)
            return std::unexpected(not_written(values.error().message));
        m_values_fd = *values;
    }
    auto folder = m_folders.folder(true);
    if (!folder)
        return std::unexpected(not_written(folder.error().message));
    m_folder_fd = *folder;
    return {};
}

std::expected<void, LockFault> DiskWriter::ensure_lock() {
    if (auto opened = open_folders(false); !opened)
        return std::unexpected(LockFault{{LockFaultKind::Failed, std::move(opened.error().message)}});
    if (m_lock.guards(m_folder_fd))
        return {};
    // Taken after the store read the small file: a copy that wrote in between would lose its writes to
    // this one's copy. (A lock taken anew in a folder made again guards what this writer made there: the
    // mark went with the first lock.)
    auto taken = m_lock.take_after_read(m_folder_fd, m_folder, m_read_mark);
    if (!taken)
        return std::unexpected(std::move(taken.error()));
    if (!*taken) {
        m_lock.release();
        return std::unexpected(LockFault{{LockFaultKind::Busy, in_use_text(m_folder)}});
    }
    m_read_mark.reset();
    return {};
}

void DiskWriter::bench(const std::string& why) {
    log::error(LOG_TARGET, why);
    {
        std::lock_guard lock(m_mutex);
        m_is_benched = true;
    }
    report_health(StoreHealth{HealthKind::InUse, why});
}

std::expected<std::uint64_t, WriteFault> DiskWriter::write_copy(std::vector<Written>& written) {
    // 1. The values that need a file of their own and have none yet.
    std::vector<Values::iterator> fresh;
    for (auto it = m_copy.begin(); it != m_copy.end(); ++it) {
        if (it->second.text && it->second.file.empty() && has_own_file(it->second.bytes))
            fresh.push_back(it);
    }
    if (auto opened = open_folders(!fresh.empty()); !opened)
        return std::unexpected(opened.error());
    // A name is only new once the folder's names are known.
    if (!fresh.empty() && !m_is_listed && !(m_is_listed = list_values_folder(false)))
        return std::unexpected(system_failure("cannot list the folder", m_values_folder, errno));
    // A failed write takes back the files it made: the next one makes them anew.
    const auto undo = [&](WriteFault error) -> std::expected<std::uint64_t, WriteFault> {
        for (auto it : fresh) {
            if (!it->second.file.empty())
                (void)sys::unlink_at(m_values_fd, it->second.file.c_str(), 0);
            it->second.file.clear();
        }
        return std::unexpected(std::move(error));
    };
    // 2. Each in a new file, flushed; then the folder, so that the names are on the disk before the small
    //    file names them.
    std::uint64_t bytes = 0;
    for (auto it : fresh) {
        const std::string name = file_stem_of_key(it->first) + "." + std::to_string(m_next_number++);
        auto made = write_new_file_at(m_values_fd, m_values_folder, name, *it->second.text);
        if (!made)
            return undo(std::move(made.error()));
        it->second.file = name;
        bytes += it->second.bytes;
    }
    if (!fresh.empty() && sys::sync(m_values_fd) != 0)
        return undo(system_failure("cannot flush the folder", m_values_folder, errno));
    // 3. The small file, replaced whole.
    const std::string image = encode_store(m_copy);
    auto replaced = replace_file_at(m_folder_fd, m_folder, FILE_NAME, TEMPORARY_NAME, image, FolderFlush::Required);
    if (!replaced && replaced.error().kind == WriteFaultKind::NotWritten)
        return undo(std::move(replaced.error()));
    bytes += image.size();
    // 4. The new files are named on the disk: their texts may leave memory.
    for (auto it : fresh) {
        written.push_back(Written{it->first, it->second.text, it->second.file});
        it->second.text.reset();
    }
    // The rename may not survive a power cut, and the small file it replaced names the files no longer
    // named: they stay until a later write is flushed, and this one counts as failed, so it is done again.
    if (!replaced)
        return std::unexpected(std::move(replaced.error()));
    // 5. The files no longer named go; a folder that cannot be reached now keeps the list for the next write.
    if (!m_obsolete.empty() && open_folders(true)) {
        for (const auto& file : m_obsolete) {
            if (!m_kept_aside.contains(file))
                (void)sys::unlink_at(m_values_fd, file.c_str(), 0);
        }
        m_obsolete.clear();
    }
    m_is_dirty = false;
    return bytes;
}

void DiskWriter::note_result(const std::expected<std::uint64_t, WriteFault>& result, bool is_blocked) {
    if (result) {
        if (m_told_failure) {
            log::info(LOG_TARGET, "the app's storage is written to " + (m_folder / FILE_NAME).string() + " again");
            report_health(StoreHealth{HealthKind::Writable, {}});
        }
        m_failures = 0;
        m_told_failure.reset();
        m_last_error.clear();
        return;
    }
    ++m_failures;
    const std::string message =
        "the app's storage could not be written to " + (m_folder / FILE_NAME).string() + ": " + result.error();
    // A retry that fails the same way adds no record.
    if (message != m_last_error)
        log::error(LOG_TARGET, message);
    m_last_error = message;
    // A lock that something in its place blocks never frees itself: the user hears at once what to remove,
    // never that the disk is full.
    if (is_blocked && m_told_failure != HealthKind::Blocked) {
        m_told_failure = HealthKind::Blocked;
        report_health(StoreHealth{HealthKind::Blocked, result.error().message, (m_folder / LOCK_NAME).string()});
    } else if (!is_blocked && m_failures >= 2 && !m_told_failure) {
        m_told_failure = HealthKind::Unwritable;
        report_health(StoreHealth{HealthKind::Unwritable, result.error().message});
    }
    const auto pause = std::min<std::chrono::seconds>(LAST_RETRY, FIRST_RETRY * (1 << std::min(m_failures - 1, 5)));
    std::lock_guard lock(m_mutex);
    m_retry_at = std::chrono::steady_clock::now() + pause;
}

std::optional<std::set<std::string, std::less<>>> DiskWriter::names_kept_aside() {
    std::set<std::string, std::less<>> names;
    if (!open_folders(false))
        return std::nullopt;
    const auto image = read_store_file_at(m_folder_fd, CORRUPT_NAME, MAX_SMALL_FILE_BYTES);
    if (!image) {
        // Nothing there, or something that is no store (a FIFO or a link set aside): it names nothing.
        switch (verdict_of(StoreFileRole::KeptAside, image.error())) {
            case FileVerdict::Missing:
            case FileVerdict::Foreign:
                return names;
            case FileVerdict::Refused:
            case FileVerdict::Passing:
                return std::nullopt;
        }
    }
    auto values = decode_store(*image);
    if (!values)
        return std::nullopt;  // a damaged store set aside: the files it named are kept for its recovery
    for (const auto& [key, value] : *values) {
        if (!value.file.empty())
            names.insert(value.file);
    }
    return names;
}

bool DiskWriter::list_values_folder(bool sweep) {
    // What the small file on the disk names, and what the copy names (the same files, less those of the
    // keys removed or dropped before the writer was made, which go after the first write).
    std::set<std::string, std::less<>> named = m_named_on_disk;
    for (const auto& [key, value] : m_copy) {
        if (!value.file.empty())
            named.insert(value.file);
    }
    for (const auto& name : named) {
        if (auto number = number_of(name))
            m_next_number = std::max(m_next_number, *number + 1);
    }
    if (sweep) {
        if (auto kept = names_kept_aside()) {
            m_kept_aside = std::move(*kept);
            named.insert(m_kept_aside.begin(), m_kept_aside.end());
        } else {
            sweep = false;
        }
    }
    // Nothing is made here: a store that has no values folder yet has nothing to list.
    const auto folder = m_folders.values(false);
    if (!folder)
        return folder.error().kind == FolderFaultKind::Missing;
    DIR* listing = sys::open_listing(*folder);
    if (listing == nullptr)
        return false;
    std::vector<std::string> unnamed;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const auto number = number_of(name);
        if (!number || !is_plain_file_name(name))
            continue;
        m_next_number = std::max(m_next_number, *number + 1);
        // A value's file that no small file names: a write a crash cut short, or a removal it interrupted.
        if (!name.ends_with(CORRUPT_SUFFIX) && !named.contains(name))
            unnamed.emplace_back(name);
    }
    ::closedir(listing);
    if (sweep) {
        for (const auto& name : unnamed)
            (void)sys::unlink_at(*folder, name.c_str(), 0);
    }
    return true;
}

}  // namespace framework::storage
