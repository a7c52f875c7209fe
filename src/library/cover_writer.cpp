#include "library/cover_writer.h"

#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <utility>

namespace tolvex::library {

std::unique_ptr<CoverWriter> CoverWriter::open(const std::filesystem::path& folder, std::size_t max_waiting_bytes) {
    auto covers = open_cover_folder(folder);
    if (!covers)
        return nullptr;
    return std::unique_ptr<CoverWriter>(new CoverWriter(std::move(*covers), max_waiting_bytes));
}

CoverWriter::~CoverWriter() {
    (void)finish();
}

std::optional<std::filesystem::path> CoverWriter::existing(const std::string& file_name) const {
    return existing_cover(m_folder, file_name);
}

void CoverWriter::write(std::size_t key, std::string file_name, std::string bytes) {
    m_gathered_bytes += bytes.size();
    m_gathered.push_back({key, std::move(file_name), std::move(bytes)});
    if (m_gathered.size() >= BATCH || m_gathered_bytes >= m_max_waiting_bytes / 2)
        hand_over();
}

void CoverWriter::hand_over() {
    if (m_gathered.empty())
        return;
    std::unique_lock lock(m_mutex);
    const auto has_room = [this] {
        return m_waiting_bytes == 0 || m_waiting_bytes + m_gathered_bytes <= m_max_waiting_bytes / 2;
    };
    if (!has_room()) {
        m_reader_waits = true;
        m_changed.wait(lock, has_room);
        m_reader_waits = false;
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the pictures are written here, as single covers are.
            lock.unlock();
            for (const Picture& picture : m_gathered) {
                if (auto path = write_cover_in(m_folder, picture.file_name, picture.bytes))
                    m_written.push_back({picture.key, std::move(*path)});
            }
            m_gathered.clear();
            m_gathered_bytes = 0;
            return;
        }
    }
    m_waiting_bytes += m_gathered_bytes;
    m_waiting.insert(m_waiting.end(), std::make_move_iterator(m_gathered.begin()),
                     std::make_move_iterator(m_gathered.end()));
    std::vector<Picture> spent = std::exchange(m_spent, {});
    lock.unlock();
    m_changed.notify_all();
    m_gathered.clear();
    m_gathered_bytes = 0;
    // `spent` is freed here, on the thread whose heap it came from.
}

std::vector<CoverWriter::Written> CoverWriter::finish() {
    hand_over();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_spent.clear();
    return std::exchange(m_written, {});
}

void CoverWriter::run() {
    // A batch thread: woken by the reader, it waits for a free core rather than taking the reader's.
    sched_param batch_param{};
    (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch_param);
    std::vector<Picture> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            batch.swap(m_waiting);
        }
        std::vector<Written> written;
        std::size_t bytes = 0;
        for (const Picture& picture : batch) {
            bytes += picture.bytes.size();
            if (auto path = write_cover_in(m_folder, picture.file_name, picture.bytes))
                written.push_back({picture.key, std::move(*path)});
        }
        bool reader_waits = false;
        {
            std::lock_guard lock(m_mutex);
            // The bytes count until they are written: the cap bounds what the writer holds.
            m_waiting_bytes -= bytes;
            m_written.insert(m_written.end(), std::make_move_iterator(written.begin()),
                             std::make_move_iterator(written.end()));
            // The reader frees the pictures it made: freed here, they would take its heap's lock, which
            // its own allocations (TagLib makes many) then wait for.
            m_spent.insert(m_spent.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            reader_waits = m_reader_waits;
        }
        batch.clear();
        if (reader_waits)
            m_changed.notify_all();
    }
}

}  // namespace tolvex::library
