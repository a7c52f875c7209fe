#pragma once
// The data side of the library page: everything it lists (the library's tracks, in library order),
// narrowed by the chosen source and a filter text, and the notice that stands above an empty result.
// The filter is trimmed of white space at both ends and lower-cased; it is found as one piece in the
// lower-cased title, else artist, else album (white space inside it is matched as typed). No other
// field is searched.
// Pure functions; any thread.

#include "persist/track.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::pages {

inline constexpr std::string_view SOURCE_ALL = "all";
inline constexpr std::string_view SOURCE_RADIO = "radio";

enum class LibraryNotice : std::uint8_t { None = 0, NoStations = 1, NoMatches = 2 };

// The tracks of `items` that the source ("all" or a source id, byte for byte) and the filter keep.
[[nodiscard]] std::vector<Track> library_filtered(const std::vector<Track>& items, std::string_view filter,
                                                  std::string_view source);

// none while something is listed; no_stations for the radio tab with a blank filter; else no_matches.
[[nodiscard]] LibraryNotice library_notice(bool has_visible, std::string_view source, std::string_view filter);

// `library` followed by the `extra` tracks whose id the library does not hold (the first wins).
[[nodiscard]] std::vector<Track> library_items(const std::vector<Track>& library, const std::vector<Track>& extra);

}  // namespace tolvex::pages
