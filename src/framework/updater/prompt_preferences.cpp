#include "framework/updater/prompt_preferences.h"

#include "framework/json/json.h"
#include "framework/storage/atomic_file.h"

#include <system_error>

namespace framework::updater {

namespace {

constexpr std::uint64_t MAX_PROMPT_BYTES = 16 * 1024;

}  // namespace

std::string prompt_preferences_text(const PromptPreferences& preferences) {
    std::string text = "{";
    if (preferences.skipped)
        text += "\"skipped\":" + json::Value(*preferences.skipped).dump() + ",";
    text += std::string("\"automatic\":") + (preferences.automatic ? "true" : "false") + "}";
    return text;
}

PromptPreferences read_prompt_preferences(const std::filesystem::path& data_folder) {
    const auto text = storage::read_whole_file(data_folder / PROMPT_FOLDER / PROMPT_FILE, MAX_PROMPT_BYTES);
    if (!text)
        return {};
    const auto value = json::parse_strict(*text);
    if (!value || !value->is_object())
        return {};
    PromptPreferences preferences;
    if (const auto skipped = value->find("skipped"); skipped != value->end() && skipped->is_string())
        preferences.skipped = skipped->get<std::string>();
    if (const auto automatic = value->find("automatic"); automatic != value->end() && automatic->is_boolean())
        preferences.automatic = automatic->get<bool>();
    return preferences;
}

std::expected<void, std::string> write_prompt_preferences(const std::filesystem::path& data_folder,
                                                          const PromptPreferences& preferences) {
    const auto folder = data_folder / PROMPT_FOLDER;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::unexpected("cannot create " + folder.string() + ": " + error.message());
    return storage::replace_file(folder, PROMPT_FILE, std::string(PROMPT_FILE) + ".tmp",
                                 prompt_preferences_text(preferences));
}

}  // namespace framework::updater
