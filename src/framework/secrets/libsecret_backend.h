#pragma once
// LibsecretBackend: the credential store on Linux, the desktop's Secret Service (GNOME Keyring,
// KWallet) through libsecret's service API. It talks to the Secret Service only; libsecret's other
// backends (an encrypted file for sandboxes) are never used, so without a Secret Service on the
// session bus every operation fails and nothing is written. Entries use the generic schema with the
// attributes "service" and "account", which other keyring tools understand.
// Worker threads (blocking calls); cancellable through the stop token.

#include "framework/secrets/secret_backend.h"

namespace framework::secrets {

class LibsecretBackend final : public SecretBackend {
public:
    [[nodiscard]] std::expected<std::optional<std::string>, SecretError> get(const SecretKey& key,
                                                                             std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> set(const SecretKey& key, const std::string& value,
                                                       std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> remove(const SecretKey& key, std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> check(std::stop_token stop) override;
};

}  // namespace framework::secrets
