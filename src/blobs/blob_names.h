#pragma once
// The naming rules of the blob store: a blob is named by the last component of the name it is given
// ("/" and "\" both separate), and a collection lists its files sorted by their lower-case forms, with
// names that begin with "." (temporary and hidden files) and names that are not valid UTF-8 left out.
// Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::blobs {

// The last component of the name, separators at its end ignored; nothing when there is no plain one
// (empty, ".", "..", only separators, a drive alone).
[[nodiscard]] std::optional<std::string> blob_file_name(std::string_view name);

// Whether a folder entry's name is listed: valid UTF-8 and not beginning with ".".
[[nodiscard]] bool is_listed_name(std::string_view name);

// Sorts ascending by the full Unicode lower-case forms compared byte by byte (a proper prefix first);
// stable, so names with the same lower-case form keep their order.
void sort_blob_names(std::vector<std::string>& names);

}  // namespace tolvex::blobs
