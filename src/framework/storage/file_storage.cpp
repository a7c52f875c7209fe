#include "framework/storage/file_storage.h"

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/store_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace framework::storage {

namespace {

// A file this much larger than the quota cannot be a store this program wrote (escaping at most
// multiplies a text by six); it is treated as damaged rather than read into memory.
constexpr std::uint64_t MAX_FILE_BYTES = 8 * QUOTA_BYTES;

}  // namespace

FileStorage::FileStorage() : m_folder(core::data_folder()) {}

// The writer's destructor writes what is still pending before its thread ends.
FileStorage::~FileStorage() = default;

void FileStorage::ensure_open() {
    core::require_engine_thread();
    if (m_state == State::Closed)
        open();
}

void FileStorage::open() {
    const auto path = m_folder / FILE_NAME;
    auto image = read_whole_file(path, MAX_FILE_BYTES);
    std::string reason;
    if (image) {
        auto entries = decode_store(*image);
        if (entries) {
            m_store = StoreMap(std::move(*entries));
            m_state = State::Open;
            return;
        }
        reason = entries.error();
    } else if (image.error() == ENOENT) {
        m_state = State::Open;
        return;
    } else {
        reason = std::strerror(image.error());
    }

    std::string message = "the app's storage could not be read: " + path.string() + ": " + reason;
    // Only a file that can be read again is known to exist with bad content; anything else is left alone.
    if (!read_whole_file(path, MAX_FILE_BYTES)) {
        m_state = State::MemoryOnly;
        message += "; it is kept in memory";
    } else {
        const auto corrupt = m_folder / CORRUPT_NAME;
        if (std::rename(path.c_str(), corrupt.c_str()) == 0) {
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

std::optional<std::string> FileStorage::get(std::string_view key) {
    ensure_open();
    return m_store.get(key);
}

bool FileStorage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    ensure_open();
    const auto* text = m_store.find(key);
    if (text == nullptr)
        return false;
    visit(*text);
    return true;
}

std::expected<void, SetError> FileStorage::set(std::string_view key, std::string text) {
    ensure_open();
    auto changed = m_store.set(key, std::move(text));
    if (!changed)
        return std::unexpected(changed.error());
    if (*changed && m_state == State::Open)
        send_set(key, m_store.entries().find(key)->second);
    return {};
}

void FileStorage::remove(std::string_view key) {
    ensure_open();
    if (m_store.remove(key) && m_state == State::Open)
        send_remove(key);
}

void FileStorage::send_set(std::string_view key, const std::string& text) {
    std::lock_guard lock(m_writer_mutex);
    if (!m_writer) {
        // The live store already holds the change; it is the writer's whole starting copy.
        m_writer = std::make_unique<DiskWriter>(m_folder, m_store.entries());
        return;
    }
    m_writer->set(std::string(key), text);
}

void FileStorage::send_remove(std::string_view key) {
    std::lock_guard lock(m_writer_mutex);
    if (!m_writer) {
        m_writer = std::make_unique<DiskWriter>(m_folder, m_store.entries());
        return;
    }
    m_writer->remove(std::string(key));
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

}  // namespace framework::storage
