/*
 * Works on plain copies with no state kept between calls: one function joins two lists, one
 * narrows a list, and one names the notice for what is left.
 */
#include "pages/library/library_items.h"

#include "library/unicode_text.h"

#include <set>

namespace tolvex::pages {

namespace {

bool field_holds(std::string& buffer, const std::string& field, const std::string& needle) {
    // The lower-casing appends, so the text of the field before must go first; the capacity stays
    // and serves the next field.
    buffer.clear();
    library::append_lower_case(buffer, field);
    return buffer.find(needle) != std::string::npos;
}

}  // namespace

std::vector<Track> library_filtered(const std::vector<Track>& items, std::string_view filter, std::string_view source) {
    const std::string needle = library::lower_case(library::trim_white_space(filter));
    std::vector<Track> kept;
    std::string buffer;
    for (const Track& track : items) {
        if (source != SOURCE_ALL && track.source != source)
            continue;
        // An empty needle skips the three searches, so a blank filter keeps every track of the
        // source.
        if (!needle.empty() && !field_holds(buffer, track.title, needle) &&
            !field_holds(buffer, track.artist, needle) && !field_holds(buffer, track.album, needle))
            continue;
        kept.push_back(track);
    }
    return kept;
}

LibraryNotice library_notice(bool has_visible, std::string_view source, std::string_view filter) {
    if (has_visible)
        return LibraryNotice::None;
    if (source != SOURCE_RADIO || !library::is_blank(filter))
        return LibraryNotice::NoMatches;
    return LibraryNotice::NoStations;
}

std::vector<Track> library_items(const std::vector<Track>& library, const std::vector<Track>& extra) {
    // Holds library ids only, so two extra tracks that share an id the library lacks are both
    // appended.
    std::set<std::string> ids;
    for (const Track& track : library)
        ids.insert(track.id);
    std::vector<Track> items = library;
    for (const Track& track : extra)
        if (!ids.contains(track.id))
            items.push_back(track);
    return items;
}

}  // namespace tolvex::pages
