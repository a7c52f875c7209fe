#pragma once
// Skin file references: every reference a skin makes names a file of its archive by a normalised path
// (ASCII lower case, "/" only, no empty, "." or ".." segments), so letter case and separators play no part
// and ".." can never climb above the skin's root. A reference that starts with the skin's own folder as a
// skin variable names it ("@SKINPATH@x", "@SKINSPATH@<its folder>\x": the root). Pure; any thread.

#include <string>
#include <string_view>

namespace tolvex::wal::model {

[[nodiscard]] std::string normalize_skin_path(std::string_view reference);

// The part of a key before its last "/"; empty for a file at the root.
[[nodiscard]] std::string_view skin_path_folder(std::string_view key);

// The part of a key after its last "/" (the whole key without one).
[[nodiscard]] std::string_view skin_path_file_name(std::string_view key);

// ASCII letters A to Z lower-cased, every other byte kept.
[[nodiscard]] std::string skin_ascii_lower(std::string_view text);

}  // namespace tolvex::wal::model
