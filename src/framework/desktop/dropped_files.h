#pragma once
// Paths of files dropped on a window. Drops arrive as "file:" addresses (text/uri-list); only local,
// absolute paths are kept, so a drop can never name a remote share or smuggle a NUL into a path.
// Whether a path still exists is the caller's question: a drop is a moment, the use comes later.
// Pure functions; any thread.

#include "framework/desktop/desktop_error.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace framework::desktop {

// More dropped items than this are ignored past the cap.
inline constexpr std::size_t MAX_DROPPED_ITEMS = 10000;

// The local path of one "file:" address; `refused` for another scheme or host, `invalid` for an
// address that does not parse or names no absolute path.
[[nodiscard]] std::expected<std::filesystem::path, DesktopError> path_from_file_address(std::string_view address);

// The local paths among dropped addresses, in order, each once; the others are skipped.
std::vector<std::filesystem::path> dropped_paths(const std::vector<std::string>& addresses);

}  // namespace framework::desktop
