#pragma once
// MediaFileError: why a local media file could not be opened for FFmpeg, as a kind and a readable text.
// Callers branch on the kind (a folder given as a video is "not a plain file", whatever the system says);
// the text is the one shown and logged, unchanged. Plain value; any thread.

#include "framework/core/error.h"

#include <cstdint>
#include <string>

namespace framework::media {

// The text of a path that names a folder, a device or a pipe.
inline constexpr const char* NOT_REGULAR_FILE_TEXT = "not a regular file";

enum class MediaFileErrorKind : std::uint8_t {
    Missing,         // nothing at the path (or a part of it is no folder); the system's text
    System,          // the operating system refused to open or describe it; its text ("Permission denied")
    NotRegularFile,  // a folder, a device or a pipe; NOT_REGULAR_FILE_TEXT
    OutOfMemory,     // the reader's buffer could not be made; FFmpeg's text
};

using MediaFileError = core::Error<MediaFileErrorKind>;

}  // namespace framework::media
