/*
 * Picks the way from text alone: the track's source and locator, and the scheme of the resolved
 * string. No file is opened and no state is kept, so equal inputs give equal ways.
 */
#include "player/session/playback_way.h"

#include "library/local_files.h"

#include <array>
#include <utility>

namespace tolvex::player {

namespace {

constexpr std::string_view FILE_SCHEME = "file://";

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded, so `lower` must already be lower case: a capital in it would never match.
bool equals_folded(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ascii_lower(text[i]) != lower[i])
            return false;
    }
    return true;
}

}  // namespace

std::string_view way_name(WayKind kind) {
    switch (kind) {
        case WayKind::Native:
            return "native";
        case WayKind::Stream:
            return "stream";
        case WayKind::LocalVideo:
            return "local_video";
    }
    return "native";
}

bool is_video_path(std::string_view path) {
    // The last dot of the whole path counts, even one in a folder name: "a.b/c" yields "b/c",
    // which matches no extension.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = path.substr(dot + 1);
    constexpr std::array<std::string_view, 4> VIDEO_EXTENSIONS = {"mp4", "m4v", "mov", "webm"};
    for (std::string_view video : VIDEO_EXTENSIONS) {
        if (equals_folded(extension, video))
            return true;
    }
    return false;
}

PlaybackWay choose_way(const Track& track, std::string resolved) {
    if (track.source == library::LOCAL_SOURCE && is_video_path(track.locator))
        return {WayKind::LocalVideo, std::move(resolved)};
    const bool has_scheme = resolved.find("://") != std::string::npos;
    if ((has_scheme && !resolved.starts_with(FILE_SCHEME)) || track.source == "radio")
        return {WayKind::Stream, std::move(resolved)};
    if (resolved.starts_with(FILE_SCHEME))
        resolved.erase(0, FILE_SCHEME.size());
    return {WayKind::Native, std::move(resolved)};
}

}  // namespace tolvex::player
