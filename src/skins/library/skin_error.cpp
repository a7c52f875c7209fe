/*
 * Sorts blob store failures by whether a later try may succeed, because the restore at start
 * forgets the active skin unless the kind is Unreachable.
 */
#include "skins/library/skin_error.h"

#include <utility>

namespace tolvex::skins {

SkinError skin_error_of(blobs::BlobError error) {
    SkinErrorKind kind = SkinErrorKind::Missing;
    if (blobs::is_passing_failure(error.kind))
        kind = SkinErrorKind::Unreachable;
    else if (error.kind == blobs::BlobErrorKind::TooLarge)
        kind = SkinErrorKind::NotASkin;
    return SkinError{kind, std::move(error.message)};
}

}  // namespace tolvex::skins
