/*
 * Derives a row's texts, colour token, current flag and artwork address from plain values. Nothing
 * is kept between calls, and a missing track is accepted wherever the parameter is optional, so
 * memos can call these functions for empty rows too.
 */
#include "pages/tracks/row_values.h"

#include "framework/i18n/translate.h"
#include "kit/controls/picture_address.h"
#include "library/local_files.h"
#include "plugins/source/plugin_table.h"

namespace tolvex::tracks {

namespace {

using library::LOCAL_SOURCE;
constexpr std::uint64_t HOUR_MS = 3'600'000;

std::string two_digits(std::uint64_t value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

// Every field is cut, not rounded: 65,999 ms gives 1:05. From one hour on, 3,725,000 ms gives 1,
// then 62 % 60 = 2 and 3,725 % 60 = 5, so 1:02:05.
std::string format_duration_ms(std::uint64_t d) {
    if (d >= HOUR_MS)
        return std::to_string(d / HOUR_MS) + ":" + two_digits(d / 60'000 % 60) + ":" + two_digits(d / 1000 % 60);
    return std::to_string(d / 60'000 % 60) + ":" + two_digits(d / 1000 % 60);
}

std::string duration_text(const std::optional<Track>& track) {
    // Tests whether a duration is present, not its value: a stored 0 shows as 0:00.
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
    // Tested before the plug-in lookup, so local tracks get the translated name.
    if (track->source == LOCAL_SOURCE)
        return framework::i18n::tr("local.short");
    if (const auto* plugin = plugins::plugin_for_source(track->source))
        return std::string(plugin->name());
    return {};
}

bool is_current_row_rule(order::TrackListKind::Tag kind, std::size_t position, const std::optional<Track>& row_track,
                         const std::optional<Track>& current_track, std::optional<std::uint64_t> current_index) {
    using Tag = order::TrackListKind::Tag;
    // Decided before the tracks are looked at, so the caller may pass none for both.
    if (kind == Tag::Queue)
        return current_index && *current_index == position;
    if (!row_track || !current_track)
        return false;
    // Only the row's id is cut: x, U+0001, 3 at position 0 matches a current track with the id x.
    if (kind == Tag::History)
        return position == 0 && order::without_row_suffix(row_track->id) == current_track->id;
    return row_track->id == current_track->id;
}

std::optional<std::string> artwork_address(const Track& track) {
    if (!track.artwork)
        return std::nullopt;
    // The track's source picks the rule its address is checked against, so a web track cannot pass
    // a file path as its own picture.
    return kit::allowed_picture_from(
        *track.artwork, track.source == LOCAL_SOURCE ? kit::PictureSource::OwnFile : kit::PictureSource::Web);
}

std::optional<std::string> artwork_address(const std::optional<Track>& track) {
    return track ? artwork_address(*track) : std::nullopt;
}

}  // namespace tolvex::tracks
