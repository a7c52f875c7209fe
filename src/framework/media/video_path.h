#pragma once
// check_video_path: what the video element accepts as its source. Only a plain local file is played:
// the path is absolute, names a regular file (not a folder, device or pipe), has no scheme ("file:",
// "http:", "concat:" are refused, since the media library would read those as protocols), and its
// bytes are in one of the video containers below. The container is probed here, from the first bytes
// through our own reader, so a file that is really a playlist or a script for the media library (HLS,
// ffconcat) is refused before Qt Multimedia opens it. The header read also gives the duration, which
// Qt 6.4's FFmpeg back end does not report for every container (WebM).
// Any thread; reads the container's header, at most the probe cap to recognise it.

#include "framework/core/error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace framework::media {

inline constexpr int VIDEO_MAX_PROBE_BYTES = 1024 * 1024;
inline constexpr std::size_t VIDEO_MAX_PATH_BYTES = 4096;
// FFmpeg's names: "mov" covers mp4, m4v and mov; "matroska,webm" covers webm.
inline constexpr const char* VIDEO_FORMAT_ALLOW_LIST = "mov,matroska,webm";

inline constexpr const char* VIDEO_NOT_LOCAL_TEXT = "only local video files are played";
inline constexpr const char* VIDEO_NOT_ABSOLUTE_TEXT = "the video path is not absolute";
inline constexpr const char* VIDEO_NOT_FILE_TEXT = "the video path is not a plain file";

enum class VideoPathErrorKind : std::uint8_t {
    NotLocal,     // an address or a protocol of the media library, not a path; VIDEO_NOT_LOCAL_TEXT
    NotAbsolute,  // a relative path; VIDEO_NOT_ABSOLUTE_TEXT
    NotFile,      // empty, too long, a folder, a device or a pipe; VIDEO_NOT_FILE_TEXT
    Unreadable,   // the system would not open it; its text ("No such file or directory")
    NotVideo,     // bytes of no allowed container ("unsupported video format NAME"), or a damaged header
};

using VideoPathError = core::Error<VideoPathErrorKind>;

struct VideoFile {
    std::string path;               // as given
    std::string container;          // FFmpeg's name of the container ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm")
    float duration_seconds = 0.0f;  // from the container's header; 0 when it does not say
    bool has_picture = false;       // a video stream, not only sound (a cover picture is no video)
};

// The file when it may be played, else why not (the system's text when the file cannot be opened,
// "unsupported video format NAME" for another container, FFmpeg's text for a damaged header).
[[nodiscard]] std::expected<VideoFile, VideoPathError> check_video_path(std::string_view path);

}  // namespace framework::media
