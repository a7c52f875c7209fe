#pragma once
// MappedFile: a large value's file mapped into memory for one read, so a start reads a library of tens of
// megabytes where the page cache already holds it: no copy, and no fresh pages to clear and fault in
// (a read of 40 MB costs its copy and the first touch of 10,000 new pages, which under a busy machine
// took longer than the parse). A mapping is only used when every page of it came in: a page the disk
// could not give would stop the program when touched, so the caller then reads the file in the usual way.
// Any thread; one owner. The store's own files are never truncated in place (each new text is a new
// file), so a mapped file keeps its length while it is read.

#include "framework/core/file_error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

namespace framework::storage {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const void* data, std::size_t size) : m_data(data), m_size(size) {}
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view text() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    const void* m_data = nullptr;
    std::size_t m_size = 0;
};

// folder/name mapped whole, when it is a regular file of `expected_bytes` (the errors of
// read_store_file_at otherwise) and all of it could be brought into memory (nothing otherwise: read it).
[[nodiscard]] std::expected<std::optional<MappedFile>, core::FileError> map_store_file_at(int folder_fd,
                                                                                          std::string_view name,
                                                                                          std::uint64_t expected_bytes);

// Hands the text of the value's file folder/name, `expected_bytes` long, to `visit`: mapped where all of
// it is in memory, else read (at most QUOTA_BYTES); the errors of read_store_file_at.
[[nodiscard]] std::expected<void, core::FileError> visit_value_file_at(
    int folder_fd, std::string_view name, std::uint64_t expected_bytes,
    const std::function<void(std::string_view)>& visit);

}  // namespace framework::storage
