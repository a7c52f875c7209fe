#pragma once
// read_track_tags: one local file into a Track of source "local": its id from the path, title, artist,
// album and duration from its tags, the cover written into the covers folder, the path as locator. Both
// the import and the scan of the music folders read files through it, so a file gets the same id and
// cover file whichever way it arrived.
// Any thread (it runs on the blocking executor); touches no store.

#include "library/tag_reader.h"
#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::library {

// The Track of the file at `path_text`, with `added_ms` as given. Without a title tag (or with a blank
// one) the title comes from the file name; a missing artist or album is empty; the cover is written
// only when `covers_folder` is given. The error says why the file is skipped: its path is not UTF-8
// text, or it cannot be opened or parsed by its format's reader (an empty file included). A file whose
// extension has no tag reader ("alac", "mov", "webm") is read as a file without tags.
[[nodiscard]] std::expected<Track, TagReadError> read_track_tags(
    std::string_view path_text, std::uint64_t added_ms, const std::optional<std::filesystem::path>& covers_folder);

class CoverWriter;

// The same for one file of many: the cover goes through `covers`. A cover that exists already is the
// track's artwork at once (its picture's bytes are not even taken); a new one is handed to the writer
// under `key`, and the caller sets the artwork from the writer's finish().
[[nodiscard]] std::expected<Track, TagReadError> read_track_tags(std::string_view path_text, std::uint64_t added_ms,
                                                                 CoverWriter& covers, std::size_t key);

}  // namespace tolvex::library
