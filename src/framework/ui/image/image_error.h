#pragma once
// ImageError: why a picture was refused, as a kind the caller decides on (a picture past the caps is worth
// a warning, a damaged one is often left out in silence) and a message for logs.
// Plain value; any thread.

#include "framework/core/error.h"

namespace framework::ui {

enum class ImageErrorKind {
    OverByteCap,  // more bytes than the byte cap
    OverSizeCap,  // more pixels, or a longer side, than the caps allow
    NotAnImage,   // bytes of no known image format
    Undecodable,  // a known format whose pixels could not be decoded
    Empty,        // a picture with no pixels
    Unreadable,   // the picture's file could not be read
};

using ImageError = core::Error<ImageErrorKind>;

}  // namespace framework::ui
