/*
 * Gives a visitor the text of a value's file, from a mapping if possible and from an ordinary read
 * otherwise. map_store_file_at() has three outcomes: an error, which ends the visit; an empty
 * optional, which sends visit_value_file_at() to the read; and a MappedFile, which owns the
 * mapping and unmaps it when destroyed.
 */
#include "framework/storage/mapped_file.h"

#include "framework/storage/atomic_file.h"
#include "framework/storage/file_handle.h"
#include "framework/storage/storage.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace framework::storage {

namespace {

// True when every page of the mapping is in memory.
bool is_resident(void* data, std::size_t size) {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    // Rounds up so that a partly filled last page is counted: with pages of 4096 bytes, 4097 bytes
    // need 2 entries. mincore() writes one byte per page and reports residency in its lowest bit.
    std::vector<unsigned char> pages((size + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page));
    if (::mincore(data, size, pages.data()) != 0)
        return false;
    for (const unsigned char state : pages) {
        if ((state & 1) == 0)
            return false;
    }
    return true;
}

}  // namespace

MappedFile::~MappedFile() {
    if (m_data != nullptr && m_size > 0)
        ::munmap(const_cast<void*>(m_data), m_size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        this->~MappedFile();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

std::expected<std::optional<MappedFile>, core::FileError> map_store_file_at(int folder_fd, std::string_view name,
                                                                            std::uint64_t expected_bytes) {
    auto file = open_store_file_at(folder_fd, name, expected_bytes);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // mmap() refuses a length of zero, so an empty file becomes an empty MappedFile, which the
    // caller still visits as empty text.
    if (expected_bytes == 0)
        return MappedFile();
    const auto size = static_cast<std::size_t>(expected_bytes);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file->get(), 0);
    if (data == MAP_FAILED)
        return std::nullopt;
    // MAP_POPULATE doesn't make mmap() fail when a page can't be brought in, so residency is
    // checked separately.
    if (!is_resident(data, size)) {
        ::munmap(data, size);
        return std::nullopt;
    }
    // The mapping stays valid after the file handle closes on return.
    return MappedFile(data, size);
}

std::expected<void, core::FileError> visit_value_file_at(int folder_fd, std::string_view name,
                                                         std::uint64_t expected_bytes,
                                                         const std::function<void(std::string_view)>& visit) {
    auto mapped = map_store_file_at(folder_fd, name, expected_bytes);
    if (!mapped)
        return std::unexpected(std::move(mapped.error()));
    if (*mapped) {
        // The view points into the mapping, which is released when `mapped` goes out of scope, so
        // `visit` must not keep it.
        visit((*mapped)->text());
        return {};
    }
    auto text = read_store_file_at(folder_fd, name, QUOTA_BYTES, expected_bytes);
    if (!text)
        return std::unexpected(std::move(text.error()));
    visit(*text);
    return {};
}

}  // namespace framework::storage
