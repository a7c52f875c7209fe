#pragma once
// SecretError: why the credential store could not get, set or delete a secret. The text is meant for
// logs and toasts; it never holds the secret.
// Plain value; any thread.

#include "framework/core/error.h"

#include <string>
#include <string_view>

namespace framework::secrets {

enum class SecretErrorKind {
    Invalid,      // a service or entry name, or a value, outside what the store takes
    Unavailable,  // no Secret Service answers: nothing was read or written anywhere
    Locked,       // the keyring stayed locked (the user dismissed the unlock prompt)
    TimedOut,     // the store did not answer in time
    Failed,       // the store answered with another failure
};

std::string_view secret_error_kind_name(SecretErrorKind kind);

using SecretError = core::Error<SecretErrorKind>;

}  // namespace framework::secrets
