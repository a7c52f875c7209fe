/*
 * Turns a local file into a Track in two ways that share track_of and differ in how they treat the
 * cover. The first overload writes the cover itself and sets the artwork before it returns. The
 * second asks the CoverWriter first whether the cover exists, and the answer decides how much of
 * the picture is read. Both check the path's encoding before touching the file.
 */
#include "library/track_tags.h"

#include "framework/core/utf8_repair.h"
#include "library/cover_writer.h"
#include "library/covers.h"
#include "library/local_files.h"
#include "library/tag_reader.h"

#include <utility>

namespace tolvex::library {

namespace {

Track track_of(const std::string& path, std::string id, std::uint64_t added_ms, TagData& data) {
    Track track;
    track.id = std::move(id);
    track.source = std::string(LOCAL_SOURCE);
    // The title is moved out of data, while the picture fields stay intact for the caller's cover
    // step.
    track.title = data.title ? std::move(*data.title) : title_from_path(path);
    track.artist = data.artist.value_or("");
    track.album = data.album.value_or("");
    track.duration_ms = data.duration_ms;
    track.locator = path;
    track.added_ms = added_ms;
    return track;
}

void set_artwork(Track& track, const std::optional<std::filesystem::path>& cover) {
    // With no cover, or a cover path that is not UTF-8, the artwork stays unset.
    if (cover && framework::core::is_valid_utf8(cover->native()))
        track.artwork = cover->native();
}

}  // namespace

std::expected<Track, TagReadError> read_track_tags(std::string_view path_text, std::uint64_t added_ms,
                                                   const std::optional<std::filesystem::path>& covers_folder) {
    if (!framework::core::is_valid_utf8(path_text))
        return std::unexpected(TagReadError{TagReadErrorKind::PathNotText, "the path is not UTF-8 text"});
    const std::string path(path_text);
    auto data = read_tag_data(path, covers_folder ? PictureRead::Bytes : PictureRead::None);
    if (!data)
        return std::unexpected(std::move(data.error()));
    Track track = track_of(path, local_track_id(path), added_ms, *data);
    if (covers_folder && data->picture)
        set_artwork(track, write_cover_once(*covers_folder, cover_file_name(track.id), *data->picture));
    return track;
}

std::expected<Track, TagReadError> read_track_tags(std::string_view path_text, std::uint64_t added_ms,
                                                   CoverWriter& covers, std::size_t key) {
    if (!framework::core::is_valid_utf8(path_text))
        return std::unexpected(TagReadError{TagReadErrorKind::PathNotText, "the path is not UTF-8 text"});
    const std::string path(path_text);
    std::string id = local_track_id(path);
    // Made before the id is moved into the track below.
    std::string cover_name = cover_file_name(id);
    // Asked before the read because it picks the PictureRead: with Presence no bytes arrive, so
    // the branches below test has_picture for a kept cover and picture for a new one.
    const auto existing = covers.existing(cover_name);
    auto data = read_tag_data(path, existing ? PictureRead::Presence : PictureRead::Bytes);
    if (!data)
        return std::unexpected(std::move(data.error()));
    Track track = track_of(path, std::move(id), added_ms, *data);
    // A kept cover stands only for a file that still has a picture.
    if (existing && data->has_picture)
        set_artwork(track, existing);
    else if (!existing && data->picture)
        covers.write(key, std::move(cover_name), std::move(*data->picture));
    return track;
}

}  // namespace tolvex::library
