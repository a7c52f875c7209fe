#include "pages/tracks/row_values.h"

#include "framework/core/data_folder.h"
#include "framework/i18n/translate.h"
#include "plugins/source/plugin_table.h"

#include <filesystem>

namespace tolvex::tracks {

namespace {

constexpr std::string_view LOCAL_SOURCE = "local";
constexpr std::string_view COVERS_FOLDER = "Covers";
constexpr std::string_view FILE_SCHEME = "file://";
constexpr std::uint64_t HOUR_MS = 3'600'000;
// An artwork address longer than this is not a real picture's address.
constexpr std::size_t MAX_ARTWORK_ADDRESS_BYTES = 4096;

std::string two_digits(std::uint64_t value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

bool has_control_characters(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Whether `path` names an entry inside `folder`, judged on the normalised texts (no ".." escapes).
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto normal_path = path.lexically_normal();
    const auto relative = normal_path.lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative.is_absolute())
        return false;
    const auto first = *relative.begin();
    return first != ".." && first != ".";
}

}  // namespace

std::string format_duration_ms(std::uint64_t d) {
    if (d >= HOUR_MS)
        return std::to_string(d / HOUR_MS) + ":" + two_digits(d / 60'000 % 60) + ":" + two_digits(d / 1000 % 60);
    return std::to_string(d / 60'000 % 60) + ":" + two_digits(d / 1000 % 60);
}

std::string duration_text(const std::optional<Track>& track) {
    if (!track || !track->duration_ms)
        return {};
    return format_duration_ms(*track->duration_ms);
}

std::string artist_or_dash(const Track& track) {
    return track.artist.empty() ? "\u2014" : track.artist;
}

std::string row_label_text(const std::optional<Track>& track) {
    if (!track)
        return {};
    if (track->artist.empty())
        return track->title;
    return track->artist + " \u2014 " + track->title;
}

std::string source_token(const std::optional<Track>& track) {
    if (!track)
        return std::string(LOCAL_SOURCE);
    if (const auto* plugin = plugins::plugin_for_source(track->source))
        return std::string(plugin->source_id());
    return std::string(LOCAL_SOURCE);
}

std::string source_badge_text(const std::optional<Track>& track) {
    if (!track)
        return {};
    if (track->source == LOCAL_SOURCE)
        return framework::i18n::tr("local.short");
    if (const auto* plugin = plugins::plugin_for_source(track->source))
        return std::string(plugin->name());
    return {};
}

bool is_current_row_rule(order::TrackListKind::Tag kind, std::size_t position, const std::optional<Track>& row_track,
                         const std::optional<Track>& current_track, std::optional<std::uint64_t> current_index) {
    using Tag = order::TrackListKind::Tag;
    if (kind == Tag::Queue)
        return current_index && *current_index == position;
    if (!row_track || !current_track)
        return false;
    if (kind == Tag::History)
        return position == 0 && order::without_row_suffix(row_track->id) == current_track->id;
    return row_track->id == current_track->id;
}

bool is_web_image_address(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("http://"))
        rest = address.substr(7);
    else
        return false;
    const auto host_end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, host_end);
    const auto at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

std::optional<std::string> row_artwork_address(const std::optional<Track>& track) {
    if (!track || !track->artwork)
        return std::nullopt;
    const std::string& address = *track->artwork;
    if (address.empty() || address.size() > MAX_ARTWORK_ADDRESS_BYTES || has_control_characters(address))
        return std::nullopt;
    if (track->source != LOCAL_SOURCE)
        return is_web_image_address(address) ? std::optional<std::string>(address) : std::nullopt;
    const std::string_view path = std::string_view(address).starts_with(FILE_SCHEME)
                                      ? std::string_view(address).substr(FILE_SCHEME.size())
                                      : std::string_view(address);
    const auto& data = framework::core::data_folder();
    if (data.empty() || !lies_inside(std::filesystem::path(path), data / COVERS_FOLDER))
        return std::nullopt;
    return std::string(path);
}

}  // namespace tolvex::tracks
