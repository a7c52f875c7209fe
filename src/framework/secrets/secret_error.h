#pragma once
// SecretError: why the credential store could not get, set or delete a secret. The text is meant for
// logs and toasts; it never holds the secret.
// Plain value; any thread.

#include <string>
#include <string_view>

namespace framework::secrets {

enum class SecretErrorKind {
    invalid,      // a service or entry name, or a value, outside what the store takes
    unavailable,  // no Secret Service answers: nothing was read or written anywhere
    locked,       // the keyring stayed locked (the user dismissed the unlock prompt)
    timed_out,    // the store did not answer in time
    failed,       // the store answered with another failure
};

std::string_view secret_error_kind_name(SecretErrorKind kind);

struct SecretError {
    SecretErrorKind kind = SecretErrorKind::failed;
    std::string message;

    bool operator==(const SecretError&) const = default;
};

}  // namespace framework::secrets
