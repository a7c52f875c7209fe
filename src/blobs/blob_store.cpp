#include "blobs/blob_store.h"

#include "blobs/blob_names.h"
#include "framework/archive/zip_reader.h"
#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/core/private_folder.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/blocking.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tolvex::blobs {

namespace {

constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::blobs";

BlobError system_error(int error) {
    return {error == ENOENT ? BlobErrorKind::NotFound : BlobErrorKind::System, std::generic_category().message(error)};
}

// A job the blocking pool could not run (the program is stopping) fails with the pool's text.
BlobError pool_error(std::string text) {
    return {BlobErrorKind::System, std::move(text)};
}

// Why the collection's folder was refused, in the user's words: another user's folder or a link in its
// place is something the user can move aside; any other failure (no data folder, a disk that would not
// make the folder) is the store's "no data directory".
BlobError refused_folder(const std::string& collection) {
    const auto data = framework::core::data_folder_handle();
    struct stat status {};
    if (data && ::fstatat(*data, collection.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        const std::string path = (framework::core::data_folder() / collection).string();
        if (S_ISLNK(status.st_mode))
            return {BlobErrorKind::FolderRefused, framework::i18n::tr("blobs.folder_link", {{"name", path}})};
        if (S_ISDIR(status.st_mode) && status.st_uid != ::geteuid())
            return {BlobErrorKind::FolderRefused, framework::i18n::tr("blobs.folder_other_user", {{"name", path}})};
    }
    return {BlobErrorKind::NoDataFolder, NO_DATA_DIRECTORY_MESSAGE};
}

// A folder that cannot be used is met again at every call (each listing, each skin or backdrop read): the
// log hears each reason once in the run (the reasons name the folder's path, so a few at most).
void warn_not_used(const std::string& collection, const std::string& why) {
    static auto* const logged = new std::set<std::string, std::less<>>();  // engine thread only; never freed
    std::string line = "the " + collection + " collection is not used: " + why;
    if (logged->insert(line).second)
        framework::log::warn(LOG_TARGET, line);
}

// A link in a collection's folder is met at every listing: the log hears of each once in the run.
void warn_link(const std::string& collection, const std::string& name) {
    static auto* const logged = new std::set<std::string, std::less<>>();  // engine thread only; never freed
    std::string path = collection + "/" + name;
    if (logged->insert(path).second)
        framework::log::warn(LOG_TARGET, path + " is a symbolic link: not used, only files of the folder's own are");
}

// The collection folder, made private and reached by its handle. A folder that cannot be used is logged
// with the reason the check gave.
std::expected<framework::core::PrivateFolder, BlobError> collection_folder(const std::string& collection) {
    framework::core::require_engine_thread();
    if (auto ready = framework::core::ensure_data_folder(); !ready) {
        warn_not_used(collection, ready.error());
        return std::unexpected(BlobError{BlobErrorKind::NoDataFolder, NO_DATA_DIRECTORY_MESSAGE});
    }
    auto folder = framework::core::private_folder(collection);
    if (!folder) {
        warn_not_used(collection, folder.error());
        return std::unexpected(refused_folder(collection));
    }
    return *folder;
}

// The collection's folder and the blob's file name in it.
std::expected<std::pair<framework::core::PrivateFolder, std::string>, BlobError> blob_place(
    const std::string& collection, const std::string& name) {
    const auto folder = collection_folder(collection);
    if (!folder)
        return std::unexpected(folder.error());
    const auto file_name = blob_file_name(name);
    if (!file_name)
        return std::unexpected(BlobError{BlobErrorKind::BadName, BAD_FILE_NAME_MESSAGE});
    return std::pair{*folder, *file_name};
}

// Two writes of one blob at once each get their own temporary file.
std::atomic<std::uint64_t> g_write_serial{0};

}  // namespace

bool is_passing_failure(BlobErrorKind kind) {
    switch (kind) {
        case BlobErrorKind::NoDataFolder:
        case BlobErrorKind::FolderRefused:
        case BlobErrorKind::Link:
        case BlobErrorKind::System:
            return true;
        case BlobErrorKind::BadName:
        case BlobErrorKind::NotFound:
        case BlobErrorKind::TooLarge:
            return false;
    }
    return false;
}

std::expected<std::filesystem::path, BlobError> blob_dir_path(const std::string& collection, const std::string& name) {
    const auto place = blob_place(collection, name);
    if (!place)
        return std::unexpected(place.error());
    return place->first.path / place->second;
}

std::string link_refusal_text(const std::string& collection, const std::string& name) {
    return framework::i18n::tr("blobs.file_link",
                               {{"name", (framework::core::data_folder() / collection / name).string()}});
}

BlobListing list_blob_folder(const framework::core::PrivateFolder& folder) {
    BlobListing listing;
    const int fd = ::dup(folder.fd);
    if (fd < 0)
        return listing;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return listing;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        std::string name = entry->d_name;
        if (!is_listed_name(name))
            continue;
        struct stat status {};
        if (::fstatat(folder.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(status.st_mode))
            listing.links.push_back(std::move(name));
        else if (S_ISREG(status.st_mode))
            listing.names.push_back(std::move(name));
    }
    ::closedir(entries);
    sort_blob_names(listing.names);
    sort_blob_names(listing.links);
    return listing;
}

std::expected<std::string, BlobError> read_blob_file(const framework::core::PrivateFolder& folder,
                                                     const std::string& file_name, std::uint64_t max_bytes) {
    auto bytes = framework::core::read_private_file_at(folder.fd, file_name, max_bytes);
    if (bytes)
        return std::move(*bytes);
    // The user's words need the engine thread: read_blob words it.
    if (bytes.error().kind == framework::core::FileErrorKind::Link)
        return std::unexpected(BlobError{BlobErrorKind::Link, bytes.error().message});
    if (bytes.error().kind == framework::core::FileErrorKind::TooLarge)
        return std::unexpected(
            BlobError{BlobErrorKind::TooLarge, "larger than " + framework::archive::byte_count_text(max_bytes)});
    const bool is_missing = bytes.error().kind == framework::core::FileErrorKind::NotFound;
    return std::unexpected(BlobError{is_missing ? BlobErrorKind::NotFound : BlobErrorKind::System,
                                     std::generic_category().message(bytes.error().system_error)});
}

std::expected<void, BlobError> write_blob_file(const framework::core::PrivateFolder& folder,
                                               const std::string& file_name, const std::string& bytes) {
    const std::string temporary = "." + file_name + "." + std::to_string(++g_write_serial) + ".part";
    auto written = framework::storage::replace_file_at(folder.fd, folder.path, file_name, temporary, bytes);
    if (!written) {
        ::unlinkat(folder.fd, temporary.c_str(), 0);
        return std::unexpected(BlobError{BlobErrorKind::System, std::move(written.error())});
    }
    return {};
}

framework::tasks::Task<BlobListing> list_blobs_and_links(std::string collection) {
    const auto folder = collection_folder(collection);
    if (!folder)
        co_return BlobListing{};
    auto job = framework::tasks::spawn_blocking([folder = *folder] { return list_blob_folder(folder); });
    auto listing = co_await job;
    if (!listing)
        co_return BlobListing{};
    for (const std::string& link : listing->links)
        warn_link(collection, link);
    co_return std::move(*listing);
}

framework::tasks::Task<std::vector<std::string>> list_blobs(std::string collection) {
    BlobListing listing = co_await list_blobs_and_links(std::move(collection));
    co_return std::move(listing.names);
}

framework::tasks::Task<std::expected<std::string, BlobError>> read_blob(std::string collection, std::string name,
                                                                        std::uint64_t max_bytes) {
    auto place = blob_place(collection, name);
    if (!place)
        co_return std::unexpected(place.error());
    auto job = framework::tasks::spawn_blocking(
        [place = *place, max_bytes] { return read_blob_file(place.first, place.second, max_bytes); });
    auto read = co_await job;
    if (!read)
        co_return std::unexpected(pool_error(std::move(read.error())));
    if (!*read && read->error().kind == BlobErrorKind::Link) {
        warn_link(collection, place->second);
        co_return std::unexpected(BlobError{BlobErrorKind::Link, link_refusal_text(collection, place->second)});
    }
    co_return std::move(*read);
}

framework::tasks::Task<std::expected<void, BlobError>> write_blob(std::string collection, std::string name,
                                                                  std::string bytes) {
    auto place = blob_place(collection, name);
    if (!place)
        co_return std::unexpected(place.error());
    auto job = framework::tasks::spawn_blocking(
        [place = *place, bytes = std::move(bytes)] { return write_blob_file(place.first, place.second, bytes); });
    auto written = co_await job;
    if (!written)
        co_return std::unexpected(pool_error(std::move(written.error())));
    co_return *written;
}

framework::tasks::Task<std::expected<void, BlobError>> remove_blob(std::string collection, std::string name) {
    auto place = blob_place(collection, name);
    if (!place)
        co_return std::unexpected(place.error());
    auto job = framework::tasks::spawn_blocking([place = *place]() -> std::expected<void, BlobError> {
        if (::unlinkat(place.first.fd, place.second.c_str(), 0) != 0)
            return std::unexpected(system_error(errno));
        return {};
    });
    auto removed = co_await job;
    if (!removed)
        co_return std::unexpected(pool_error(std::move(removed.error())));
    co_return *removed;
}

}  // namespace tolvex::blobs
