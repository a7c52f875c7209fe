#pragma once
// The updater's own record of the user's answers, "updates/prompt.json" in the data folder: the
// version the user skipped (left out when none) and whether updates install by themselves, written
// whole through a temporary file. An unreadable or missing file reads as nothing skipped, not automatic.
// Any thread; the updater reads and writes it on the engine thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework::updater {

inline constexpr std::string_view PROMPT_FOLDER = "updates";
inline constexpr std::string_view PROMPT_FILE = "prompt.json";

struct PromptPreferences {
    std::optional<std::string> skipped;
    bool automatic = false;

    bool operator==(const PromptPreferences&) const = default;
};

// {"skipped":"9.9.9","automatic":false}, or {"automatic":false} with nothing skipped.
[[nodiscard]] std::string prompt_preferences_text(const PromptPreferences& preferences);
[[nodiscard]] PromptPreferences read_prompt_preferences(const std::filesystem::path& data_folder);
// Makes the "updates" folder when missing; the error names the step and the reason. A text: the one
// answer to a file that cannot be kept is to say so in the log and go on with the check.
[[nodiscard]] std::expected<void, std::string> write_prompt_preferences(const std::filesystem::path& data_folder,
                                                                        const PromptPreferences& preferences);

}  // namespace framework::updater
