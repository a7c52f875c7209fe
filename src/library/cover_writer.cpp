#include "library/cover_writer.h"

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
    std::unique_lock lock(m_mutex);
    const std::size_t size = bytes.size();
    const auto has_room = [&] { return m_waiting_bytes == 0 || m_waiting_bytes + size <= m_max_waiting_bytes; };
    if (!has_room()) {
        m_reader_waits = true;
        m_changed.notify_all();
        m_changed.wait(lock, has_room);
        m_reader_waits = false;
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: this picture is written here, as a single cover would be.
            lock.unlock();
            if (auto path = write_cover_in(m_folder, file_name, bytes)) {
                lock.lock();
                m_written.push_back({key, std::move(*path)});
            }
            return;
        }
    }
    m_waiting_bytes += size;
    m_waiting.push_back({key, std::move(file_name), std::move(bytes)});
    const bool wake = batch_ready();
    lock.unlock();
    if (wake)
        m_changed.notify_all();
}

std::vector<CoverWriter::Written> CoverWriter::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return std::exchange(m_written, {});
}

bool CoverWriter::batch_ready() const {
    return m_waiting.size() >= WAKE_BATCH || m_waiting_bytes >= m_max_waiting_bytes / 2 || m_reader_waits;
}

void CoverWriter::run() {
    std::deque<Picture> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return (!m_waiting.empty() && (batch_ready() || m_closing)) || m_closing; });
            if (m_waiting.empty())
                return;
            batch.swap(m_waiting);
        }
        std::vector<Written> written;
        std::size_t bytes = 0;
        for (Picture& picture : batch) {
            bytes += picture.bytes.size();
            if (auto path = write_cover_in(m_folder, picture.file_name, picture.bytes))
                written.push_back({picture.key, std::move(*path)});
        }
        batch.clear();
        bool reader_waits = false;
        {
            std::lock_guard lock(m_mutex);
            // The bytes count until they are written: the cap bounds what the writer holds.
            m_waiting_bytes -= bytes;
            m_written.insert(m_written.end(), std::make_move_iterator(written.begin()),
                             std::make_move_iterator(written.end()));
            reader_waits = m_reader_waits;
        }
        if (reader_waits)
            m_changed.notify_all();
    }
}

}  // namespace tolvex::library
