/*
 * Guards both ends of a file or folder picker: check_pick_request refuses a malformed request, and
 * keep_valid_picks reduces the answer to usable paths. Neither keeps state between calls.
 */
#include "framework/desktop/pick_request.h"

#include <algorithm>
#include <system_error>

namespace framework::desktop {

namespace {

// Compares plain ranges instead of calling std::isalnum, whose answer depends on the locale.
bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool matches_kind(PickKind kind, const std::filesystem::path& path) {
    std::error_code error;
    // status follows links, so a link to a folder counts as a folder, while a dangling link
    // matches no kind.
    const auto status = std::filesystem::status(path, error);
    if (error)
        return false;
    switch (kind) {
        case PickKind::Files:
            return std::filesystem::is_regular_file(status);
        case PickKind::Folders:
            return std::filesystem::is_directory(status);
        case PickKind::FilesOrFolders:
            return std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status);
    }
    return false;
}

}  // namespace

std::expected<void, DesktopError> check_pick_request(const PickRequest& request) {
    if (request.title.size() > MAX_PICK_TITLE_BYTES)
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the picker title is too long"});
    // The filter is optional; without one the title's length is the only thing checked, and an
    // empty title passes.
    if (!request.filter)
        return {};
    const PickFilter& filter = *request.filter;
    if (filter.name.empty() || filter.name.size() > MAX_PICK_TITLE_BYTES)
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the picker filter needs a short name"});
    if (filter.extensions.empty() || filter.extensions.size() > MAX_PICK_EXTENSIONS)
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the picker filter needs 1 to 64 extensions"});
    for (const auto& extension : filter.extensions) {
        // all_of is true for an empty range, so emptiness needs its own test. "mp3" passes; ".mp3"
        // and "tar.gz" fail on the dot.
        const bool is_plain = !extension.empty() && extension.size() <= MAX_PICK_EXTENSION_BYTES &&
                              std::all_of(extension.begin(), extension.end(), is_ascii_alnum);
        if (!is_plain)
            return std::unexpected(DesktopError{
                DesktopErrorKind::Invalid, "the picker extension `" + extension.substr(0, MAX_PICK_EXTENSION_BYTES) +
                                               "` is not letters and digits"});
    }
    return {};
}

PickResult keep_valid_picks(const PickRequest& request, PickResult result) {
    // Drops any paths that came along with a cancelled status, keeping the rule that a cancelled
    // result has none.
    if (result.status == PickStatus::Cancelled)
        return PickResult{PickStatus::Cancelled, {}};
    std::vector<std::filesystem::path> kept;
    for (auto& path : result.paths) {
        if (!path.is_absolute() || !matches_kind(request.kind, path))
            continue;
        // Normalised before the duplicate search, so "/a/./b" and "/a/b" count as one. This works
        // on the text alone: a file and a link to it remain two entries.
        path = path.lexically_normal();
        if (std::find(kept.begin(), kept.end(), path) != kept.end())
            continue;
        kept.push_back(std::move(path));
        // Stops at the first path that passed, not the first answered: with a missing file ahead
        // of a real one, the real one is returned.
        if (!request.is_multiple)
            break;
    }
    if (kept.empty())
        return PickResult{PickStatus::Cancelled, {}};
    return PickResult{PickStatus::Chosen, std::move(kept)};
}

}  // namespace framework::desktop
