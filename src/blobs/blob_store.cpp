#include "blobs/blob_store.h"

#include "blobs/blob_names.h"
#include "framework/archive/zip_reader.h"
#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/blocking.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace tolvex::blobs {

namespace {

std::string system_text(int error) {
    return std::generic_category().message(error);
}

// The collection folder, created; nothing without a data folder.
std::optional<std::filesystem::path> collection_folder(const std::string& collection) {
    framework::core::require_engine_thread();
    if (!framework::core::ensure_data_folder())
        return std::nullopt;
    auto folder = framework::core::data_folder() / collection;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

// Two writes of one blob at once each get their own temporary file.
std::atomic<std::uint64_t> g_write_serial{0};

}  // namespace

std::expected<std::filesystem::path, std::string> blob_dir_path(const std::string& collection,
                                                                const std::string& name) {
    const auto folder = collection_folder(collection);
    if (!folder)
        return std::unexpected(std::string(NO_DATA_DIRECTORY_MESSAGE));
    const auto file_name = blob_file_name(name);
    if (!file_name)
        return std::unexpected(std::string(BAD_FILE_NAME_MESSAGE));
    return *folder / *file_name;
}

std::vector<std::string> list_blob_folder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return names;
    for (const std::filesystem::directory_entry& entry : entries) {
        // A symbolic link counts when it leads to a file.
        std::error_code kind_error;
        if (!entry.is_regular_file(kind_error) || kind_error)
            continue;
        std::string name = entry.path().filename().string();
        if (is_listed_name(name))
            names.push_back(std::move(name));
    }
    sort_blob_names(names);
    return names;
}

std::expected<std::string, std::string> read_blob_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto bytes = framework::storage::read_whole_file(path, max_bytes);
    if (bytes)
        return std::move(*bytes);
    if (bytes.error() == EFBIG)
        return std::unexpected("larger than " + framework::archive::byte_count_text(max_bytes));
    return std::unexpected(system_text(bytes.error()));
}

std::expected<void, std::string> write_blob_file(const std::filesystem::path& path, const std::string& bytes) {
    const std::string name = path.filename().string();
    const std::string temporary = "." + name + "." + std::to_string(++g_write_serial) + ".part";
    auto written = framework::storage::replace_file(path.parent_path(), name, temporary, bytes);
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path.parent_path() / temporary, ignored);
    }
    return written;
}

framework::tasks::Task<std::vector<std::string>> list_blobs(std::string collection) {
    const auto folder = collection_folder(collection);
    if (!folder)
        co_return std::vector<std::string>();
    auto job = framework::tasks::spawn_blocking([folder = *folder] { return list_blob_folder(folder); });
    auto names = co_await job;
    co_return names ? std::move(*names) : std::vector<std::string>();
}

framework::tasks::Task<std::expected<std::string, std::string>> read_blob(std::string collection, std::string name,
                                                                          std::uint64_t max_bytes) {
    auto path = blob_dir_path(collection, name);
    if (!path)
        co_return std::unexpected(path.error());
    auto job = framework::tasks::spawn_blocking([path = *path, max_bytes] { return read_blob_file(path, max_bytes); });
    auto read = co_await job;
    if (!read)
        co_return std::unexpected(read.error());
    co_return std::move(*read);
}

framework::tasks::Task<std::expected<void, std::string>> write_blob(std::string collection, std::string name,
                                                                    std::string bytes) {
    auto path = blob_dir_path(collection, name);
    if (!path)
        co_return std::unexpected(path.error());
    auto job = framework::tasks::spawn_blocking(
        [path = *path, bytes = std::move(bytes)] { return write_blob_file(path, bytes); });
    auto written = co_await job;
    if (!written)
        co_return std::unexpected(written.error());
    co_return *written;
}

framework::tasks::Task<std::expected<void, std::string>> remove_blob(std::string collection, std::string name) {
    auto path = blob_dir_path(collection, name);
    if (!path)
        co_return std::unexpected(path.error());
    auto job = framework::tasks::spawn_blocking([path = *path]() -> std::expected<void, std::string> {
        if (::unlink(path.c_str()) != 0)
            return std::unexpected(system_text(errno));
        return {};
    });
    auto removed = co_await job;
    if (!removed)
        co_return std::unexpected(removed.error());
    co_return *removed;
}

}  // namespace tolvex::blobs
