#pragma once
// The language the interface uses: the one the user chose in the settings when it is a language tag,
// otherwise the environment's interface locale. A chosen text that is no language tag counts as no choice,
// so a damaged or hand-edited value can never leave the interface without texts.
// Any thread: pure functions (effective_language reads the environment).

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::settings {

// Subtags of 1 to 8 ASCII letters or digits joined by "-", the first of 2 to 8 letters ("en", "pt-BR",
// "zh-Hans-CN"), at most 35 bytes in all.
[[nodiscard]] bool is_language_tag(std::string_view text);

[[nodiscard]] std::string effective_language(const std::optional<std::string>& chosen);

}  // namespace tolvex::settings
