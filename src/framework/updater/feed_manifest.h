#pragma once
// The release feed's manifest ("latest.json"): the released version, its notes (inline, or one file
// per locale with its SHA-256), and per platform the archive with its hash, length and patches. The
// reader is strict (a member twice, a wrong type or a missing required field is an error) and capped:
// the text's length, the counts of platforms, patches and notes files, and each text's length.
// Pure functions; any thread. The text is untrusted until its signature is checked, and read only after.

#include "framework/updater/update_error.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::updater {

inline constexpr std::size_t MAX_MANIFEST_BYTES = 256 * 1024;
inline constexpr std::size_t MAX_SIGNATURE_BYTES = 1024;
inline constexpr std::size_t MAX_FEED_ENTRIES = 64;  // platforms, patches of one asset, notes files
inline constexpr std::size_t MAX_FEED_TEXT_BYTES = 8 * 1024;
inline constexpr std::size_t MAX_NOTES_BYTES = 64 * 1024;

struct FeedPatch {
    std::string from;
    std::string base;
    std::string url;
    std::string sha256;
    std::uint64_t size = 0;
    std::string result;

    bool operator==(const FeedPatch&) const = default;
};

struct FeedAsset {
    std::string url;
    std::optional<std::string> sha256;
    std::optional<std::uint64_t> size;
    std::vector<FeedPatch> deltas;

    bool operator==(const FeedAsset&) const = default;
};

struct NotesFile {
    std::string url;
    std::string sha256;

    bool operator==(const NotesFile&) const = default;
};

struct FeedManifest {
    std::optional<std::string> id;
    std::string version;
    std::optional<std::string> notes;
    std::map<std::string, NotesFile> localized_notes;
    std::map<std::string, FeedAsset> platforms;

    bool operator==(const FeedManifest&) const = default;
};

// The error (BadFeed) says what and where ("the manifest: platforms.linux-x86_64.size: invalid type: ...").
[[nodiscard]] std::expected<FeedManifest, UpdateError> read_feed_manifest(std::string_view text);

}  // namespace framework::updater
