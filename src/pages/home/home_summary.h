#pragma once
// The home hero's summary line: the library's count and the sources its tracks come from, named in the
// sources' fixed order ("from your files, YouTube and SoundCloud"), none that no track comes from; with
// no track, the count alone.
// The sources are read from the plug-in table (pure); the text is translated on the engine thread.

#include <cstddef>
#include <string>
#include <vector>

namespace tolvex::pages {

// The plug-in table's source ids that are among `sources`, each once, in the table's order; sources no
// plug-in has are left out.
[[nodiscard]] std::vector<std::string> library_source_ids(const std::vector<std::string>& sources);

// "3 tracks in your library, from your files and YouTube." ("home.hero_body"), or "0 tracks in your
// library." ("home.hero_count") when no source is named.
[[nodiscard]] std::string hero_summary(std::size_t count, const std::vector<std::string>& source_ids);

}  // namespace tolvex::pages
