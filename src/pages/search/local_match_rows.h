#pragma once
// The rows of a local search: its matches, read in the library and the found files where they stand, so
// the results hold positions and never a copy of the tracks (a blank query over 200,000 tracks lists
// them all).
// Engine thread only.

#include "library/local_search.h"
#include "pages/tracks/track_rows.h"

namespace tolvex::pages {

[[nodiscard]] tracks::TrackRows local_match_rows(library::LocalMatches matches);

}  // namespace tolvex::pages
