#include "framework/storage/unreadable_copy.h"

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_stem.h"

#include <cerrno>
#include <cstdint>

namespace framework::storage {

namespace {

// Side files beyond this many for one key are not made: the set-aside fails and says so.
constexpr int MAX_COPIES = 100;
// The largest side file read back to compare with a new text.
constexpr std::uint64_t MAX_COMPARED_BYTES = 1ull << 30;

}  // namespace

std::string unreadable_file_name(std::string_view key, int copy) {
    std::string name = file_stem_of_key(key) + ".unreadable";
    if (copy > 1)
        name += "." + std::to_string(copy);
    return name + ".json";
}

std::expected<std::filesystem::path, std::string> set_aside_unreadable(std::string_view key, std::string_view text,
                                                                       std::string_view log_target) {
    const std::string subject = "storage `" + std::string(key) + "`";
    auto fail = [&](const std::string& error) -> std::expected<std::filesystem::path, std::string> {
        log::error(log_target, subject + " was unreadable and its text could not be copied aside: " + error);
        return std::unexpected(error);
    };
    // Reached through the data folder's descriptor, as every file of the store.
    const auto directory = core::data_folder_handle();
    if (!directory)
        return fail(directory.error());
    const auto folder = core::data_folder();
    for (int copy = 1; copy <= MAX_COPIES; ++copy) {
        const std::string name = unreadable_file_name(key, copy);
        const auto path = folder / name;
        auto existing = read_store_file_at(*directory, name, MAX_COMPARED_BYTES);
        if (existing) {
            if (*existing != text)
                continue;  // an earlier, different text: keep it
        } else if (existing.error().kind != core::FileErrorKind::NotFound) {
            continue;  // something else stands under the name (a link, a FIFO): it is left alone
        } else {
            auto written = replace_file_at(*directory, folder, name, name + ".tmp", text);
            if (!written)
                return fail(written.error());
        }
        log::warn(log_target, subject + " was unreadable; its text was copied to " + path.string());
        return path;
    }
    return fail("there are already " + std::to_string(MAX_COPIES) + " copies of it");
}

}  // namespace framework::storage
