#include "library/audio_walk.h"

#include "framework/core/utf8_repair.h"
#include "library/local_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace tolvex::library {

namespace {

// A folder's identity: the same folder reached by two paths has one.
using FolderId = std::pair<dev_t, ino_t>;

struct Pending {
    std::string path;
    std::size_t depth;
    bool listed_file = false;  // a folder's listing said a file: UTF-8 checked, no folder to walk
};

}  // namespace

WalkResult walk_audio_paths(const std::vector<std::string>& roots) {
    WalkResult result;
    std::set<FolderId> listed;
    std::vector<Pending> stack;
    for (const auto& root : roots)
        stack.push_back({root, 0});
    while (!stack.empty()) {
        auto next = std::move(stack.back());
        stack.pop_back();
        struct stat info {};
        // Follows links; a path whose kind cannot be read is treated as a file, as the filter decides.
        const bool known = !next.listed_file && ::stat(next.path.c_str(), &info) == 0;
        if (known && S_ISDIR(info.st_mode)) {
            if (next.depth >= MAX_WALK_DEPTH || !listed.insert({info.st_dev, info.st_ino}).second)
                continue;
            std::error_code error;
            std::filesystem::directory_iterator folder(next.path, error);
            if (error)
                continue;
            for (const auto end = std::filesystem::directory_iterator(); folder != end; folder.increment(error)) {
                if (error)
                    break;
                auto entry = folder->path().native();
                // A name that is not UTF-8 can hold nothing that will be kept.
                if (!framework::core::is_valid_utf8(entry))
                    continue;
                // A file (or a link to one) by the kind the listing gave, without asking the system
                // again where it gave one; only folders matter below.
                std::error_code kind_error;
                const bool file = folder->is_regular_file(kind_error);
                stack.push_back({std::move(entry), next.depth + 1, file});
            }
            continue;
        }
        if ((!next.listed_file && !framework::core::is_valid_utf8(next.path)) || !is_accepted_path(next.path))
            continue;
        if (result.paths.size() >= MAX_WALK_FILES) {
            result.reached_cap = true;
            break;
        }
        result.paths.push_back(std::move(next.path));
    }
    std::sort(result.paths.begin(), result.paths.end(),
              [](const std::string& a, const std::string& b) { return path_less(a, b); });
    return result;
}

}  // namespace tolvex::library
