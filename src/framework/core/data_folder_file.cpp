#include "framework/core/data_folder_file.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_folder.h"
#include "framework/core/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace framework::core {

namespace {

// A link refuses O_DIRECTORY | O_NOFOLLOW as "not a folder": it is told as the link it is.
bool is_link(int folder_fd, const std::string& name) {
    struct stat status {};
    return sys::status_at(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

std::optional<std::filesystem::path> path_in_data_folder(const std::filesystem::path& path) {
    const std::filesystem::path& data = data_folder();
    if (data.empty() || !path.is_absolute())
        return std::nullopt;
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(data.lexically_normal());
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return std::nullopt;
    return relative;
}

std::expected<std::string, FileError> read_data_folder_file(const std::filesystem::path& relative,
                                                            std::uint64_t max_bytes) {
    const auto data = data_folder_handle();
    if (!data)
        return std::unexpected(file_error(ENOENT));
    std::vector<std::string> names;
    for (const auto& part : relative) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..")
            return std::unexpected(file_error(ENOENT));
        names.push_back(name);
    }
    if (names.empty())
        return std::unexpected(file_error(ENOENT));
    // Each folder from the one before it: the data folder's handle was checked at the start, and a
    // folder inside it only this user can change.
    FolderHandle folder;
    int at = *data;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const int next = sys::open_at(at, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;  // before the look at the name, which makes a call of its own
            return std::unexpected(file_error(is_link(at, names[i]) ? ELOOP : error));
        }
        folder = FolderHandle(next, {});
        at = next;
    }
    return read_private_file_at(at, names.back(), max_bytes);
}

}  // namespace framework::core
