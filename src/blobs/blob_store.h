#pragma once
// The blob store: named collections of whole files in the data folder, one folder per collection ("Skins",
// "Backdrops"), one file per blob, holding exactly the bytes written; the folder listing is the only
// catalogue. Each collection's folder is private (0700), checked and reached by its handle. A write goes
// to a temporary file whose name begins with "." (never listed) and is renamed over the blob, so a crash
// or a full disk leaves the old blob whole. A blob is a file of the folder's own: a symbolic link there
// is neither listed nor read, whoever placed it (it may lead to a file someone else can rewrite). The
// store shows nothing; it logs why a collection's folder cannot be used, each reason once in the run.
// Paths resolve on the engine thread; the file work runs on the blocking pool, awaited by engine tasks.

#include "framework/core/error.h"
#include "framework/core/private_folder.h"
#include "framework/tasks/task.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace tolvex::blobs {

inline constexpr const char* SKINS_COLLECTION = "Skins";
inline constexpr const char* BACKDROPS_COLLECTION = "Backdrops";
inline constexpr const char* NO_DATA_DIRECTORY_MESSAGE = "no data directory";
inline constexpr const char* BAD_FILE_NAME_MESSAGE = "bad file name";

// Why a blob could not be reached, read, written or removed; the message is the store's or the system's.
enum class BlobErrorKind {
    NoDataFolder,  // NO_DATA_DIRECTORY_MESSAGE: no data folder, or the collection's folder cannot be made
    // The collection's folder is another user's or a link: "blobs.folder_other_user" or "blobs.folder_link"
    // with its path, words that tell the user what to move aside.
    FolderRefused,
    BadName,   // BAD_FILE_NAME_MESSAGE
    NotFound,  // no blob of that name
    Link,      // a symbolic link stands under that name: "blobs.file_link" with the name and the folder
    TooLarge,  // larger than the reader's cap: "larger than <cap>"
    System,    // any other failure of the system, or of the blocking pool
};

using BlobError = framework::core::Error<BlobErrorKind>;

// Whether a failure of this kind may pass by itself, so that the same blob may be read or written at a
// later try: the data folder or the collection's folder could not be had (one the user can move aside),
// a link stands in a blob's place (one the user can replace with the file), or the system failed the call
// (EMFILE, EIO). A missing blob, a bad name or one too large stay so.
[[nodiscard]] bool is_passing_failure(BlobErrorKind kind);

// The data folder joined with the collection (created with its parents) and the name's last component.
// Engine thread (stops with the no-runtime message elsewhere).
[[nodiscard]] std::expected<std::filesystem::path, BlobError> blob_dir_path(const std::string& collection,
                                                                            const std::string& name);

// What a listing found: the collection's files in listing order, and the names of the symbolic links
// beside them (in the same order), which are no blobs.
struct BlobListing {
    std::vector<std::string> names;
    std::vector<std::string> links;
};

// The collection's files in listing order; empty on any failure.
[[nodiscard]] framework::tasks::Task<std::vector<std::string>> list_blobs(std::string collection);
// The same with the links found in the folder.
[[nodiscard]] framework::tasks::Task<BlobListing> list_blobs_and_links(std::string collection);

// Why a link in the collection's folder is not used, in the user's words ("blobs.file_link").
[[nodiscard]] std::string link_refusal_text(const std::string& collection, const std::string& name);

// The whole file, or the system's text. A file larger than max_bytes is not read: "larger than <cap>"; a
// link is not followed (kind Link, with link_refusal_text).
[[nodiscard]] framework::tasks::Task<std::expected<std::string, BlobError>> read_blob(
    std::string collection, std::string name, std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

// Creates or replaces the blob with exactly these bytes.
[[nodiscard]] framework::tasks::Task<std::expected<void, BlobError>> write_blob(std::string collection,
                                                                                std::string name, std::string bytes);

// Removes the blob; a missing one is NotFound, with the system's not-found text.
[[nodiscard]] framework::tasks::Task<std::expected<void, BlobError>> remove_blob(std::string collection,
                                                                                 std::string name);

// The blocking halves, for callers already on a pool thread: the collection's folder by its handle and
// a blob's file name in it.
[[nodiscard]] BlobListing list_blob_folder(const framework::core::PrivateFolder& folder);
[[nodiscard]] std::expected<std::string, BlobError> read_blob_file(const framework::core::PrivateFolder& folder,
                                                                   const std::string& file_name,
                                                                   std::uint64_t max_bytes);
[[nodiscard]] std::expected<void, BlobError> write_blob_file(const framework::core::PrivateFolder& folder,
                                                             const std::string& file_name, const std::string& bytes);

}  // namespace tolvex::blobs
