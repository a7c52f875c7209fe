#pragma once
// The three rules that derive everything from a stored skin file name: its kind (".wal" is modern,
// anything else classic), its display name (the name without its trailing ".wal", ".wsz" and ".zip"
// endings) and its label (the display name with every "_" shown as a space).
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace tolvex::skins {

enum class SkinKind : unsigned char { Classic, Modern };

// Modern when the last four bytes, ASCII lower-cased, are ".wal"; classic otherwise.
[[nodiscard]] SkinKind skin_kind_by_extension(std::string_view name);
// While the name ends in "." and "wal", "wsz" or "zip" (any case) and that dot is not the first byte,
// the ending is cut off: "Cool.wsz.zip" gives "Cool", ".wsz" stays ".wsz".
[[nodiscard]] std::string_view skin_display_name(std::string_view name);
[[nodiscard]] std::string skin_label(std::string_view name);

}  // namespace tolvex::skins
