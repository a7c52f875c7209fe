/*
 * Maps each error kind to a fixed lower-case phrase; the views point at string literals, so they
 * never dangle.
 */
#include "framework/secrets/secret_error.h"

namespace framework::secrets {

std::string_view secret_error_kind_name(SecretErrorKind kind) {
    switch (kind) {
        case SecretErrorKind::Invalid:
            return "invalid";
        case SecretErrorKind::Unavailable:
            return "unavailable";
        case SecretErrorKind::Locked:
            return "locked";
        case SecretErrorKind::TimedOut:
            return "timed out";
        case SecretErrorKind::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then reads as
    // a general failure.
    return "failed";
}

}  // namespace framework::secrets
