#pragma once
// FakeSecretBackend: a credential store for tests. Entries live in memory; every operation is
// recorded; the test can make the store unavailable (no Secret Service), make operations hang
// until they are cancelled, or fail the next operation of one kind once (a keyring locked at login
// whose prompt was dismissed), to exercise failures and time-outs.
// Any thread: the worker calls it, the test inspects it; one mutex guards everything.

#include "framework/secrets/secret_backend.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace framework::secrets {

class FakeSecretBackend final : public SecretBackend {
public:
    enum class Mode {
        Answering,    // a working store
        Unavailable,  // every operation fails as with no Secret Service
        Hanging,      // every operation waits until its stop is requested
    };

    struct Call {
        std::string operation;  // "get", "set", "remove", "check"
        SecretKey key;

        bool operator==(const Call&) const = default;
    };

    void set_mode(Mode mode);
    // The next `operation` ("get", "set", "remove") fails once with `kind` (and `message`, when one is
    // given, as a real store words it); later ones answer by the mode.
    void fail_next(std::string operation, SecretErrorKind kind, std::string message = {});
    std::vector<Call> calls() const;
    // The stored entries: key "service\nname", value the secret.
    std::map<std::string, std::string> entries() const;

    [[nodiscard]] std::expected<std::optional<std::string>, SecretError> get(const SecretKey& key,
                                                                             std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> set(const SecretKey& key, const std::string& value,
                                                       std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> remove(const SecretKey& key, std::stop_token stop) override;
    [[nodiscard]] std::expected<void, SecretError> check(std::stop_token stop) override;

private:
    // Records the call and applies the mode; an error when the operation must fail.
    std::optional<SecretError> enter(std::unique_lock<std::mutex>& lock, const char* operation, const SecretKey& key,
                                     std::stop_token stop);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Mode m_mode = Mode::Answering;
    std::vector<Call> m_calls;
    std::map<std::string, std::string> m_entries;
    std::map<std::string, SecretError> m_fail_next;  // by operation
};

}  // namespace framework::secrets
