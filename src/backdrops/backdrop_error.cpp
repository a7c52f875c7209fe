/*
 * Sorts a blob store failure by whether it may pass: passing ones become Unreachable, TooLarge
 * becomes NotAPicture, and BadName and NotFound stay Missing.
 */
#include "backdrops/backdrop_error.h"

#include <utility>

namespace tolvex::backdrops {

BackdropError backdrop_error_of(blobs::BlobError error) {
    BackdropErrorKind kind = BackdropErrorKind::Missing;
    if (blobs::is_passing_failure(error.kind))
        kind = BackdropErrorKind::Unreachable;
    else if (error.kind == blobs::BlobErrorKind::TooLarge)
        kind = BackdropErrorKind::NotAPicture;
    return BackdropError{kind, std::move(error.message)};
}

}  // namespace tolvex::backdrops
