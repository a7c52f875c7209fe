#include "framework/updater/prompt_preferences.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_folder.h"
#include "framework/json/json.h"
#include "framework/storage/atomic_file.h"

namespace framework::updater {

namespace {

constexpr std::uint64_t MAX_PROMPT_BYTES = 16 * 1024;

struct PromptFolder {
    int fd = -1;
    std::filesystem::path path;
    core::FolderHandle owned;  // a data folder other than the program's: opened for the call
};

// The prompt's folder, reached by handle: the program's own is kept open for the run. Its error is
// write_prompt_preferences's text; reading takes any failure as nothing chosen.
std::expected<PromptFolder, std::string> prompt_folder(const std::filesystem::path& data_folder) {
    if (data_folder == core::data_folder()) {
        auto kept = core::private_folder(PROMPT_FOLDER);
        if (!kept)
            return std::unexpected(kept.error());
        return PromptFolder{kept->fd, kept->path, {}};
    }
    auto opened = core::open_private_folder_in(data_folder, PROMPT_FOLDER);
    if (!opened)
        return std::unexpected(opened.error());
    PromptFolder folder{opened->fd(), opened->path(), {}};
    folder.owned = std::move(*opened);
    return folder;
}

}  // namespace

std::string prompt_preferences_text(const PromptPreferences& preferences) {
    std::string text = "{";
    if (preferences.skipped)
        text += "\"skipped\":" + json::Value(*preferences.skipped).dump() + ",";
    text += std::string("\"automatic\":") + (preferences.automatic ? "true" : "false") + "}";
    return text;
}

PromptPreferences read_prompt_preferences(const std::filesystem::path& data_folder) {
    // A folder or file someone else could have put there says nothing about what the user chose.
    const auto folder = prompt_folder(data_folder);
    if (!folder)
        return {};
    const auto text = core::read_private_file_at(folder->fd, PROMPT_FILE, MAX_PROMPT_BYTES);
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
    const auto folder = prompt_folder(data_folder);
    if (!folder)
        return std::unexpected(folder.error());
    return storage::replace_file_at(folder->fd, folder->path, PROMPT_FILE, std::string(PROMPT_FILE) + ".tmp",
                                    prompt_preferences_text(preferences));
}

}  // namespace framework::updater
