#pragma once
// The naming rules of local files that the rest of the program relies on: the track id "local:" and 20
// hexadecimal digits of the path's SHA-256 digest, the cover file named by the same digits and ".img",
// which extensions are music or video, the title made from a file name, and the order of paths.
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace tolvex::library {

inline constexpr std::string_view LOCAL_SOURCE = "local";
inline constexpr std::string_view LOCAL_ID_PREFIX = "local:";

// "local:" followed by the first 10 bytes of the SHA-256 digest of the path text (its bytes exactly as
// given: no case folding, no change of separators), as 20 lower-case hexadecimal digits.
[[nodiscard]] std::string local_track_id(std::string_view path_text);

// The cover file's name for a local track id: the id without "local:", then ".img".
[[nodiscard]] std::string cover_file_name(std::string_view track_id);

// The text after the last "." of the whole path, ASCII letters lowered; empty when there is no "." or
// the path ends with one.
[[nodiscard]] std::string extension_of(std::string_view path_text);

// Local video the playback stage shows: "mp4", "m4v", "mov", "webm" (any letter case).
[[nodiscard]] bool is_video_path(std::string_view path_text);

// The kinds an import or scan keeps: "mp3", "m4a", "aac", "wav", "ogg", "flac", "opus", "aiff", "alac",
// or a video path.
[[nodiscard]] bool is_accepted_path(std::string_view path_text);

// The file name (after the last "/" or "\", the whole text without either).
[[nodiscard]] std::string_view file_name_of(std::string_view path_text);

// The title of a file without a title tag: the file name cut before its last "." with every "_" made
// a space ("01_Intro.flac" gives "01 Intro"; ".mp3" gives an empty title).
[[nodiscard]] std::string title_from_path(std::string_view path_text);

// Path order: component by component (separated by "/"), each component compared by its bytes, so
// "A/x" sorts before "A B/y" and upper-case letters before lower-case ones.
[[nodiscard]] bool path_less(std::string_view a, std::string_view b);

}  // namespace tolvex::library
