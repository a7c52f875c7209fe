#pragma once
// The video module's entry: "libtolvex_video.so" exports one function that makes a Qt Multimedia video
// element; the caller owns it (deleted through VideoElement's virtual destructor, the module stays
// loaded). make_video_element() loads the module at its first call.
// Engine thread only.

#include "framework/media/video_element.h"

namespace framework::media {

inline constexpr const char* VIDEO_MODULE = "video";
inline constexpr const char* VIDEO_MODULE_ENTRY = "tolvex_make_video_element";
using VideoModuleEntry = VideoElement*();

}  // namespace framework::media
