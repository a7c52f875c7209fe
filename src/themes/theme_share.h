#pragma once
// The one-line share text of a palette ("Tolvex theme: #3366CC, #112233, #445566, #778899, #F0F0F0, 45%,
// round, flat") and the lenient reader that finds a palette in any pasted text: the first five six-digit
// colours, a percentage or an intensity word, a corner word and "glow". The background image never
// travels. The reader looks at most at the first 64 KiB and never stores a tint that is not a number.
// Any thread; pure functions.

#include "themes/palette.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::themes {

inline constexpr std::size_t MAX_SHARE_TEXT_BYTES = 64 * 1024;
inline constexpr std::string_view SHARE_TEXT_PREFIX = "Tolvex theme: ";

[[nodiscard]] std::string theme_share_text(const Palette& palette);

// The tokens of a text, lower-cased: separated by Unicode white space, ",", ":" and ";".
[[nodiscard]] std::vector<std::string> split_theme_tokens(std::string_view text);
// "#" and the six digits of a colour token (one leading "#" allowed), else nothing.
[[nodiscard]] std::optional<std::string> colour_token(std::string_view token);

// The palette a text holds, or nothing when it has fewer than five colour tokens.
[[nodiscard]] std::optional<Palette> read_shared_palette(std::string_view text);

}  // namespace tolvex::themes
