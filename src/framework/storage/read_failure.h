#pragma once
// The words of the store's records of a file it could not read: "the app's storage could not be read: "
// with the file and the reason, and what became of it. Shared by the opening and the reads of values.
// Pure functions; any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace framework::storage {

// The store lives in memory for the rest of the run.
inline constexpr std::string_view KEPT_IN_MEMORY = "; it is kept in memory";
// A failure of the moment: the file is read again.
inline constexpr std::string_view READ_AGAIN = "; it is read again at its next use";

inline std::string read_failure(const std::string& why) {
    return "the app's storage could not be read: " + why;
}

inline std::string read_failure(const std::filesystem::path& path, const std::string& reason) {
    return read_failure(path.string() + ": " + reason);
}

}  // namespace framework::storage
