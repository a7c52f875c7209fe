#pragma once
// StoreFolder: the folder a store keeps its files in and its values folder ("Storage"), reached by
// handle. The program's store starts from the data folder's descriptor that the start opened and checked,
// so a parent swapped for a link later changes nothing; a store of a folder of its own (tests, tools)
// opens it by path once, checked as the data folder is. The values folder is opened from it and must be
// a real folder of this user alone, like every folder inside the data folder (one of ours is made 0700,
// another user's is refused with the data folder's sentence). A folder that was removed while the program
// ran (it has no links left) is made again at its path when asked, and checked as at the start.
// One owner thread; the reader and the writer each hold their own (duplicate()).

#include "framework/core/error.h"
#include "framework/core/file_handle.h"

#include <expected>
#include <filesystem>
#include <string>

namespace framework::storage {

using core::FileHandle;

// Why a folder cannot be used; the message is one sentence naming the folder.
enum class FolderFaultKind {
    Missing,  // not there, and not to be made
    Refused,  // another user's, a link, one that cannot be made private, or one that could not be made
    System,   // any other failure of the system (too many open files, an I/O error): the next try may work
};

using FolderFault = core::Error<FolderFaultKind>;

class StoreFolder {
public:
    // The store of the program's data folder.
    static StoreFolder of_data_folder();
    // The store of `folder`, opened by path at the first use.
    explicit StoreFolder(std::filesystem::path folder);
    // The store's folders as a reader that must not write sees them: the folder is (a duplicate of)
    // `folder_fd`, nothing is made or made again, and a values folder the store would first make private is
    // refused as it stands.
    static StoreFolder looking_at(int folder_fd);

    // The same folders through descriptors of its own, for another thread; not yet opened ones are opened
    // there as they would be here.
    StoreFolder duplicate() const;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path values_path() const;

    // The folder's descriptor; `make`: a missing one is made (0700, with its missing parents).
    [[nodiscard]] std::expected<int, FolderFault> folder(bool make);
    // The values folder's descriptor, opened from folder(make); `make`: a missing one is made (0700).
    [[nodiscard]] std::expected<int, FolderFault> values(bool make);

private:
    enum class Opening {
        DataFolder,  // the first opening takes the data folder's kept descriptor
        OwnFolder,   // opened by path
        LookOnly,    // the descriptor given; nothing is made or mended
    };
    StoreFolder(std::filesystem::path folder, Opening opening) : m_path(std::move(folder)), m_opening(opening) {}

    // values() of a LookOnly folder: opened from `parent` and checked without a change.
    [[nodiscard]] std::expected<int, FolderFault> look_at_values(int parent);

    std::filesystem::path m_path;
    Opening m_opening = Opening::OwnFolder;
    FileHandle m_folder;
    FileHandle m_values;
};

}  // namespace framework::storage
