#include "framework/storage/disk_writer.h"

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/store_file.h"

namespace framework::storage {

DiskWriter::DiskWriter(std::filesystem::path folder, Entries seed)
    : m_folder(std::move(folder)), m_copy(std::move(seed)), m_thread([this] { run(); }) {}

DiskWriter::~DiskWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_is_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DiskWriter::set(std::string key, std::string text) {
    submit(Change{std::move(key), std::move(text)});
}

void DiskWriter::remove(std::string key) {
    submit(Change{std::move(key), std::nullopt});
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
    return m_finished_cv.wait_for(lock, bound, [&] { return m_finished == m_submitted; });
}

std::uint64_t DiskWriter::disk_writes() const {
    std::lock_guard lock(m_mutex);
    return m_disk_writes;
}

void DiskWriter::run() {
    for (;;) {
        std::vector<Change> batch;
        std::uint64_t covered = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_seed_pending || !m_pending.empty() || m_is_stopping; });
            if (!m_seed_pending && m_pending.empty())
                return;  // stopping, with nothing left to write (invariant 4)
            // Every change waiting now goes into this one write.
            m_seed_pending = false;
            batch.swap(m_pending);
            covered = m_submitted;
        }
        for (auto& change : batch) {
            if (change.text)
                m_copy.insert_or_assign(std::move(change.key), std::move(*change.text));
            else
                m_copy.erase(change.key);
        }
        write_copy();
        {
            std::lock_guard lock(m_mutex);
            m_finished = covered;
        }
        m_finished_cv.notify_all();
    }
}

void DiskWriter::write_copy() {
    std::error_code ignored;
    // The folder may have been removed while the program ran; make it again, private to the user.
    if (!std::filesystem::is_directory(m_folder, ignored)) {
        if (auto ready = core::ensure_data_folder(); !ready) {
            log::error(LOG_TARGET, "the app's storage could not be written to " + (m_folder / FILE_NAME).string() +
                                       ": " + ready.error());
            return;
        }
    }
    auto written = replace_file(m_folder, FILE_NAME, TEMPORARY_NAME, encode_store(m_copy));
    if (!written) {
        log::error(LOG_TARGET, "the app's storage could not be written to " + (m_folder / FILE_NAME).string() + ": " +
                                   written.error());
        return;
    }
    std::lock_guard lock(m_mutex);
    ++m_disk_writes;
}

}  // namespace framework::storage
