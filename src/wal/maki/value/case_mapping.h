#pragma once
// Full Unicode upper and lower case of a text (one character may become several: the sharp s becomes
// "SS"; a capital sigma that ends a word becomes the final small sigma), by ICU's root-locale rules.
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace tolvex::wal::maki {

[[nodiscard]] std::string text_to_upper(std::string_view text);
[[nodiscard]] std::string text_to_lower(std::string_view text);

}  // namespace tolvex::wal::maki
