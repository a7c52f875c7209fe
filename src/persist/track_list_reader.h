#pragma once
// The direct reader of a stored track list (the library, the found local files): a start with a large
// library spends its reading time here, so the text is read once without building a JSON value, and a
// kept library's file is read straight into the tracks. It takes the form the program writes, with
// members in any order, whitespace and escapes anywhere; for anything else it gives nothing and the
// general reader reads the text or names exactly what is wrong. Any thread.

#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::persist {

// The tracks of `text`, equal to what the general reader gives; nothing when the text holds an array-form
// track, a member the record does not name, a member twice, a value of another type, a number in a form
// other than plain digits, a key with an escape, or is no track list at all.
[[nodiscard]] std::optional<std::vector<Track>> read_track_list_direct(std::string_view text);

// How a list is read from its file: pieces of about `piece_bytes` at once, each through a room of one
// block of `block_bytes` (and a track that does not fit in one).
struct ListFileReading {
    std::size_t piece_bytes = 512 * 1024;
    std::size_t block_bytes = 64 * 1024;
};

// The tracks of the list held by the open file `fd` of `bytes` bytes, read straight from the file in
// pieces at once, a block at a time, so that the file's bytes are never all in memory together: a library
// of 200,000 tracks is 40 MB, whose fresh pages and their release cost a start more than reading it. The
// bytes are read twice from the system's cache, once to count each piece's tracks and once to read them,
// which costs less. What it gives is what read_track_list_direct() gives for the file's text; nothing when
// the list is too short to cut, is not in the form the program writes (a text holding the bytes where one
// track ends and the next begins, whitespace between tracks), or the file cannot be read as `bytes`
// bytes (a read fails, it ends early or holds more). The caller then reads the file whole. Reads at
// offsets only, so the file's position stays.
[[nodiscard]] std::optional<std::vector<Track>> read_track_list_file(int fd, std::uint64_t bytes,
                                                                     const ListFileReading& how = {});

}  // namespace tolvex::persist
