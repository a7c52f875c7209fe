/*
 * Sorts the updater's failures into passing and lasting ones, and turns HTTP client errors and
 * statuses into its kinds by asking the net module's own passing tests.
 */
#include "framework/updater/update_error.h"

#include "framework/net/http_request.h"

namespace framework::updater {

bool is_passing_failure(UpdateErrorKind kind) {
    switch (kind) {
        case UpdateErrorKind::Unreachable:
        case UpdateErrorKind::System:
            return true;
        case UpdateErrorKind::Unconfigured:
        case UpdateErrorKind::NotInPlace:
        case UpdateErrorKind::Refused:
        case UpdateErrorKind::NotSigned:
        case UpdateErrorKind::BadFeed:
        case UpdateErrorKind::Mismatch:
        case UpdateErrorKind::BadArchive:
        case UpdateErrorKind::BadPatch:
            return false;
    }
    // The switch has no default, so a compiler can warn about an unlisted kind; a value outside
    // the enumerators counts as lasting.
    return false;
}

UpdateErrorKind http_failure_kind(net::HttpErrorKind kind) {
    if (net::is_passing_failure(kind))
        return UpdateErrorKind::Unreachable;
    // Passing failures have already returned, so only lasting ones are split here.
    return kind == net::HttpErrorKind::TooLarge ? UpdateErrorKind::BadFeed : UpdateErrorKind::Refused;
}

UpdateErrorKind http_status_kind(int status) {
    return net::is_passing_status(status) ? UpdateErrorKind::Unreachable : UpdateErrorKind::Refused;
}

}  // namespace framework::updater
