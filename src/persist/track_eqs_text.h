#pragma once
// The direct reader and writer of the per-track equalizer map's text: the map is read and written whole at
// every store, so both work on the text straight, without a JSON value in between. The reader takes the
// form the program writes (whitespace anywhere, escaped ids, any JSON number) and gives nothing for anything
// else, which the general reader then reads or names the error of; the writer's bytes are the general
// writer's. Any thread: pure conversions.

#include "persist/track_eqs.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::persist {

// The map of `text`, equal to what the general reader gives (a track id given twice keeps its later curve).
[[nodiscard]] std::optional<TrackEqs> read_track_eqs_direct(std::string_view text);

// The map's stored text; nothing when a value is not finite (the general writer then names it).
[[nodiscard]] std::optional<std::string> track_eqs_text(const TrackEqs& eqs);

}  // namespace tolvex::persist
