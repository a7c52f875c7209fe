#pragma once
// ImageError: why a picture was refused, as a kind the caller decides on (a picture past the caps is worth
// a warning, a damaged one is often left out in silence, one that could not be had this time is asked for
// again) and a message for logs.
// Plain value; any thread.

#include "framework/core/error.h"

namespace framework::ui {

enum class ImageErrorKind {
    OverByteCap,  // more bytes than the byte cap
    OverSizeCap,  // more pixels, or a longer side, than the caps allow
    NotAnImage,   // bytes of no known image format
    Undecodable,  // a known format whose pixels could not be decoded
    Empty,        // a picture with no pixels
    Unreadable,   // the picture's file could not be read, or its address gave no picture
    // The same by a failure of the moment (a busy system, a time-out, a dropped connection, a server
    // error): the next try may read it.
    UnreadableNow,
};

using ImageError = core::Error<ImageErrorKind>;

}  // namespace framework::ui
