#pragma once
// CredentialStore: the program's secrets (sign-in tokens, keys) by entry name, under one service
// name (the application identifier). Each operation runs on the store's worker thread, in the order
// asked, and answers later on the engine thread. The checks and the time-out live here, once for
// every backend: names must be short printable text, values are capped, and an operation the backend
// has not finished in time answers `timed_out` and is cancelled. There is no fallback: a failed set
// stores nothing anywhere. Answers still due when the store is destroyed are dropped.
// Engine thread only (the backend runs on the worker).

#include "framework/secrets/secret_backend.h"

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QObject;
class QThreadPool;

namespace framework::secrets {

struct CredentialStoreOptions {
    // Long enough for the user to type a keyring password into an unlock prompt.
    int timeout_ms = 120'000;
};

class CredentialStore {
public:
    static constexpr std::size_t MAX_NAME_BYTES = 256;
    static constexpr std::size_t MAX_VALUE_BYTES = 64 * 1024;

    template <typename T>
    using Answer = std::function<void(std::expected<T, SecretError>)>;

    CredentialStore(std::shared_ptr<SecretBackend> backend, std::string service, CredentialStoreOptions options = {});
    // Cancels what is running and waits for the worker.
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    const std::string& service() const { return m_service; }

    // The secret, or nothing when there is no entry of that name.
    void get(const std::string& name, Answer<std::optional<std::string>> answer);
    void set(const std::string& name, std::string value, Answer<void> answer);
    // Deleting an absent entry succeeds.
    void remove(const std::string& name, Answer<void> answer);

private:
    struct Pending;
    template <typename T>
    void run(const std::string& name,
             std::function<std::expected<T, SecretError>(const SecretKey&, std::stop_token)> work, Answer<T> answer);

    std::shared_ptr<SecretBackend> m_backend;
    std::string m_service;
    CredentialStoreOptions m_options;
    std::unique_ptr<QObject> m_context;  // answers and time-outs run through it
    std::unique_ptr<QThreadPool> m_worker;
    std::unordered_map<std::uint64_t, std::shared_ptr<Pending>> m_pending;
    std::uint64_t m_next_id = 1;
};

// Short printable text without control characters: what service and entry names may be.
bool is_valid_secret_name(const std::string& name);

}  // namespace framework::secrets
