#pragma once
// SkinError: why a skin could not be installed, opened or activated, as a kind the caller decides on and
// the message the toast or the log shows. A file that is no skin, or a name with no file behind it, stays
// so; a collection or a file that could not be reached now (a busy system, a refused folder the user can
// move aside, a failed decoding job) may open at the next try, so the active skin is not forgotten for it.
// Plain value; any thread.

#include "blobs/blob_store.h"
#include "framework/core/error.h"

namespace tolvex::skins {

enum class SkinErrorKind {
    NotASkin,     // the file is not a skin of its kind, or is larger than a skin may be
    Missing,      // no installed file of that name (removed outside the program), or a name no file can have
    Unreachable,  // the collection or the file could not be read or written now, or the decoding job failed
};

using SkinError = framework::core::Error<SkinErrorKind>;

// The blob store's failure as the skin library's, message unchanged.
[[nodiscard]] SkinError skin_error_of(blobs::BlobError error);

}  // namespace tolvex::skins
