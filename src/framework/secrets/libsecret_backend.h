#pragma once
// LibsecretBackend: the credential store on Linux, the desktop's Secret Service (GNOME Keyring,
// KWallet) through libsecret's service API. It talks to the Secret Service only; libsecret's other
// backends (an encrypted file for sandboxes) are never used, so without a Secret Service on the
// session bus every operation fails and nothing is written. Entries use the generic schema with the
// attributes "service" and "account", which other keyring tools understand. "No Secret Service" is only a
// session bus that cannot be reached or a service name that nobody owns (nor can start): a keyring that is
// there but answers nothing in time (a slow or hung daemon, D-Bus giving up on the call) is TimedOut, so
// that nothing is kept in the clear in its place.
// Worker threads (blocking calls); cancellable through the stop token.

#include "framework/secrets/secret_backend.h"

#include <chrono>

namespace framework::secrets {

class LibsecretBackend final : public SecretBackend {
public:
    // D-Bus's own bound on one call (its default): a Secret Service that has not answered by then is
    // taken for one that does not answer.
    static constexpr std::chrono::milliseconds CALL_TIMEOUT{25'000};

    // `call_timeout` bounds each call to the Secret Service; tests shorten it.
    explicit LibsecretBackend(std::chrono::milliseconds call_timeout = CALL_TIMEOUT) : m_call_timeout(call_timeout) {}

    [[nodiscard]] std::expected<std::optional<std::string>, SecretError> get(const SecretKey& key,
                                                                             std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> set(const SecretKey& key, const std::string& value,
                                                       std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> remove(const SecretKey& key, std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> check(std::stop_token stop) override;

private:
    std::chrono::milliseconds m_call_timeout;
};

}  // namespace framework::secrets
