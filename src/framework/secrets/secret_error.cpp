#include "framework/secrets/secret_error.h"

namespace framework::secrets {

std::string_view secret_error_kind_name(SecretErrorKind kind) {
    switch (kind) {
    case SecretErrorKind::invalid:
        return "invalid";
    case SecretErrorKind::unavailable:
        return "unavailable";
    case SecretErrorKind::locked:
        return "locked";
    case SecretErrorKind::timed_out:
        return "timed out";
    case SecretErrorKind::failed:
        return "failed";
    }
    return "failed";
}

}  // namespace framework::secrets
