#pragma once
// Cover files of imported tracks: one file per local track in the folder "Covers" of the data folder,
// named by the track id's 20 hexadecimal digits and ".img", holding the picture's bytes as the tag stores
// them. A cover is written once: an existing file is kept as it is (so a second import rewrites nothing),
// and a new one is written to a temporary file that is then renamed, so no reader sees half a picture.
// The paths handed out are for the library's records; the image store reads them back through the data
// folder's handle (framework/core/data_folder_file.h), never by walking the path.
// app_data_path runs on the engine thread; the rest on any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::library {

// The folder of that name in the data folder, private to the user (0700) and made when missing; none
// when there is no safe data folder or the folder cannot be made. Engine thread (stops with the
// no-runtime message elsewhere).
[[nodiscard]] std::optional<std::filesystem::path> app_data_path(std::string_view name);

// The covers folder at `folder` (the folder "Covers" of the data folder), reached by the handle it was
// opened and just checked with, not by its path walked again; none when that folder cannot be used.
struct CoverFolder {
    int fd = -1;  // kept open for the run by the data folder's registry
    std::filesystem::path path;
};
[[nodiscard]] std::optional<CoverFolder> open_cover_folder(const std::filesystem::path& folder);

// The cover file's path when it exists with some content. An existing empty file counts as missing (a
// write cut short by a crash leaves one).
[[nodiscard]] std::optional<std::filesystem::path> existing_cover(const CoverFolder& folder,
                                                                  const std::string& file_name);

// The cover file `file_name` of the folder: kept when it exists, otherwise written with `bytes`. None when
// it neither existed nor could be written.
[[nodiscard]] std::optional<std::filesystem::path> write_cover_in(const CoverFolder& folder,
                                                                  const std::string& file_name, std::string_view bytes);

// write_cover_in, the folder opened for the one cover.
[[nodiscard]] std::optional<std::filesystem::path> write_cover_once(const std::filesystem::path& folder,
                                                                    const std::string& file_name,
                                                                    std::string_view bytes);

}  // namespace tolvex::library
