#include "framework/storage/unreadable_copy.h"

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"

#include <cstdint>
#include <cstdio>

namespace framework::storage {

namespace {

// Side files beyond this many for one key are not made: the set-aside fails and says so.
constexpr int MAX_COPIES = 100;
// Keeps the name, with its hash and suffix, well below the 255 bytes a file name may have.
constexpr std::size_t MAX_KEY_BYTES_IN_NAME = 150;
// The largest side file read back to compare with a new text.
constexpr std::uint64_t MAX_COMPARED_BYTES = 1ull << 30;

bool is_plain_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

std::string hash_text(std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325ull;  // 64-bit FNV-1a
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

}  // namespace

std::string unreadable_file_name(std::string_view key, int copy) {
    std::string stem;
    bool is_plain = !key.empty() && key.size() <= MAX_KEY_BYTES_IN_NAME && key.front() != '.';
    for (char c : key.substr(0, MAX_KEY_BYTES_IN_NAME)) {
        if (!is_plain_name_byte(c))
            is_plain = false;
        stem += is_plain_name_byte(c) ? c : '_';
    }
    if (!stem.empty() && stem.front() == '.')
        stem.front() = '_';
    if (!is_plain)
        stem += "-" + hash_text(key);
    std::string name = stem + ".unreadable";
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
    if (auto ready = core::ensure_data_folder(); !ready)
        return fail(ready.error());
    const auto folder = core::data_folder();
    for (int copy = 1; copy <= MAX_COPIES; ++copy) {
        const std::string name = unreadable_file_name(key, copy);
        const auto path = folder / name;
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            auto existing = read_whole_file(path, MAX_COMPARED_BYTES);
            if (!existing || *existing != text)
                continue;  // an earlier, different text: keep it
        } else {
            auto written = replace_file(folder, name, name + ".tmp", text);
            if (!written)
                return fail(written.error());
        }
        log::warn(log_target, subject + " was unreadable; its text was copied to " + path.string());
        return path;
    }
    return fail("there are already " + std::to_string(MAX_COPIES) + " copies of it");
}

}  // namespace framework::storage
