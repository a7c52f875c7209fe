#pragma once
// The direct reader of a stored track list (the library, the found local files): a start with a large
// library spends its reading time here, so the text is read once without building a JSON value. It takes
// the form the program writes, with members in any order, whitespace and escapes anywhere; for anything
// else it gives nothing and the general reader reads the text or names exactly what is wrong. Any thread.

#include "persist/track.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::persist {

// The tracks of `text`, equal to what the general reader gives; nothing when the text holds an array-form
// track, a member the record does not name, a member twice, a value of another type, a number in a form
// other than plain digits, a key with an escape, or is no track list at all.
[[nodiscard]] std::optional<std::vector<Track>> read_track_list_direct(std::string_view text);

}  // namespace tolvex::persist
