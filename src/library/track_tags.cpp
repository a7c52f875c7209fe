#include "library/track_tags.h"

#include "library/covers.h"
#include "library/local_files.h"
#include "library/tag_reader.h"
#include "library/unicode_text.h"

#include <utility>

namespace tolvex::library {

std::expected<Track, std::string> read_track_tags(std::string_view path_text, std::uint64_t added_ms,
                                                  const std::optional<std::filesystem::path>& covers_folder) {
    if (!is_valid_utf8(path_text))
        return std::unexpected(std::string("the path is not UTF-8 text"));
    const std::string path(path_text);
    auto data = read_tag_data(path, covers_folder.has_value());
    if (!data)
        return std::unexpected(std::move(data.error()));
    Track track;
    track.id = local_track_id(path);
    track.source = std::string(LOCAL_SOURCE);
    track.title = data->title ? std::move(*data->title) : title_from_path(path);
    track.artist = data->artist.value_or("");
    track.album = data->album.value_or("");
    track.duration_ms = data->duration_ms;
    if (covers_folder && data->picture) {
        auto cover = write_cover_once(*covers_folder, cover_file_name(track.id), *data->picture);
        if (cover && is_valid_utf8(cover->native()))
            track.artwork = cover->native();
    }
    track.locator = path;
    track.added_ms = added_ms;
    return track;
}

}  // namespace tolvex::library
