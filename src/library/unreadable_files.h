#pragma once
// What a notice says about files an import or the music-folder scan could not read: how many, and the
// names of the first few, so the user can find them (a count alone leaves them to search the folders).
// A long name is cut, so one file cannot fill the notice.
// Pure; any thread (the text is looked up in the interface language, so on the engine thread).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// How many names a notice lists; the rest are counted.
inline constexpr std::size_t NAMED_UNREADABLE_FILES = 3;
// A listed name is cut to this many bytes (whole characters), then "…" follows.
inline constexpr std::size_t UNREADABLE_NAME_BYTES = 60;

// The file name of `path` (after its last "/" or "\"), cut as above.
[[nodiscard]] std::string shown_file_name(std::string_view path);

// "3 files could not be read: a.mp3, b.ogg, c.wav", then " and 2 more" for the files past `names`;
// without names, "3 files could not be read".
[[nodiscard]] std::string unreadable_files_text(std::size_t count, const std::vector<std::string>& names);

}  // namespace tolvex::library
