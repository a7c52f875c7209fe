#pragma once
// PickRequest and PickAnswer: what a file or folder picker is asked, and what it answers: the chosen
// paths, cancelled, or an error. The filter is one named group of extensions ("Audio files": mp3,
// flac); extensions are bare letters and digits, so they cannot change the dialog's filter syntax.
// Plain values; any thread.

#include "framework/desktop/desktop_error.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace framework::desktop {

enum class PickKind {
    Files,           // existing files only
    Folders,         // existing folders only
    FilesOrFolders,  // existing files and folders, mixed in one choice
};

struct PickFilter {
    std::string name;                     // shown to the user: "Audio files"
    std::vector<std::string> extensions;  // without the dot: "mp3", "flac"
};

struct PickRequest {
    std::string title;
    PickKind kind = PickKind::Files;
    bool is_multiple = false;          // several items, or one
    std::optional<PickFilter> filter;  // files outside it are hidden; folders always show
};

enum class PickStatus { Chosen, Cancelled };

struct PickResult {
    PickStatus status = PickStatus::Cancelled;
    std::vector<std::filesystem::path> paths;  // empty when cancelled

    bool operator==(const PickResult&) const = default;
};

using PickAnswer = std::expected<PickResult, DesktopError>;

// Caps on a request, checked before any dialog opens.
inline constexpr std::size_t MAX_PICK_TITLE_BYTES = 256;
inline constexpr std::size_t MAX_PICK_EXTENSIONS = 64;
inline constexpr std::size_t MAX_PICK_EXTENSION_BYTES = 16;

// Checks the request: a title within its cap and a filter with a name and 1 to 64 extensions of
// 1 to 16 ASCII letters or digits. Returns an `invalid` error naming the fault.
[[nodiscard]] std::expected<void, DesktopError> check_pick_request(const PickRequest& request);

// Keeps the answered paths that exist and match the request's kind, once each, in order; at most one
// when the request is not multiple. A choice left empty by this becomes cancelled.
PickResult keep_valid_picks(const PickRequest& request, PickResult result);

}  // namespace framework::desktop
