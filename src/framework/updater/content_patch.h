#pragma once
// Patches between releases. The installed content is one byte stream made from the app's folder:
// for each file, in byte order of its path relative to the folder, the path, a zero byte, "x" for an
// executable file or "-" for another, a zero byte, its length in decimal, a zero byte, then its bytes;
// folders add nothing, and a link or any other special file makes the folder unpatchable. A patch's
// `base` and `result` are SHA-256 hashes: of that stream, and of what the patch makes. A patch is one
// Zstandard frame made with the installed stream as its prefix (`zstd --patch-from=<stream> new.tar`),
// and it makes the new release as a .tar archive, which is then unpacked like a whole archive.
// Any thread (the updater runs these on the blocking pool). Patches are read only once their length
// and SHA-256 match the signed manifest; even so the output is capped.

#include "framework/updater/update_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::updater {

struct ContentLimits {
    std::uint64_t max_files = 20'000;
    std::uint64_t max_bytes = 1024ull * 1024 * 1024;
};

// The installed content's stream, or why it cannot be made: BadPatch for a folder no patch applies to
// ("<path>: a link or special file in the installed app", past the caps), System where it cannot be read.
[[nodiscard]] std::expected<std::string, UpdateError> installed_content(const std::filesystem::path& folder,
                                                                        const ContentLimits& limits = {});

// Decodes `patch` against `base`; "the patch cannot be applied: <reason>" or "the patch makes more than
// <n> bytes" otherwise (BadPatch; System when the decoder cannot be made).
[[nodiscard]] std::expected<std::string, UpdateError> apply_content_patch(std::string_view base, std::string_view patch,
                                                                          std::uint64_t max_output);

}  // namespace framework::updater
