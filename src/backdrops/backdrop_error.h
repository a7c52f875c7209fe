#pragma once
// BackdropError: why a background image could not be had, as a kind the store decides on and the message
// its warning logs. A file that is no picture, or a name with no file behind it, stays so and is
// remembered as empty; a collection or a file that could not be read now (a busy system, a refused folder
// the user can move aside, a failed decoding job) is not, so the next look at the image loads it again.
// Plain value; any thread.

#include "blobs/blob_store.h"
#include "framework/core/error.h"

namespace tolvex::backdrops {

enum class BackdropErrorKind {
    NotAPicture,  // bytes the decoder refuses (no picture, past its caps, no pixels), or a file too large
    Missing,      // no stored image of that name, or a name no file can have
    Unreachable,  // the collection or the file could not be read now, or the decoding job failed
};

using BackdropError = framework::core::Error<BackdropErrorKind>;

// The blob store's failure as the backdrops', message unchanged.
[[nodiscard]] BackdropError backdrop_error_of(blobs::BlobError error);

}  // namespace tolvex::backdrops
