#pragma once
// SecretBackend: the system's credential store behind a small table of three blocking operations on
// one entry, named by a service and an entry name, and a check that the store answers. Implementations never fall back
// to a file: when the system store cannot be reached the operation fails. CredentialStore runs them off the engine
// thread, bounds them with a time-out and checks names and sizes once for every implementation.
// Worker threads: one operation at a time per backend (CredentialStore runs them in order).

#include "framework/secrets/secret_error.h"

#include <expected>
#include <optional>
#include <stop_token>
#include <string>

namespace framework::secrets {

struct SecretKey {
    std::string service;  // the application identifier
    std::string name;     // the entry: "<source>.<field>", "<source>.oauth"

    bool operator==(const SecretKey&) const = default;
};

class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    // The secret, or nothing when no entry has that key. An entry that is there but cannot be read (its
    // keyring stays locked) is an error, never nothing: a caller may make a new secret for a missing one.
    // `stop` is requested when the caller gave up.
    [[nodiscard]] virtual std::expected<std::optional<std::string>, SecretError> get(const SecretKey& key,
                                                                                     std::stop_token stop) = 0;
    // Stores the secret, replacing an entry with the same key.
    [[nodiscard]] virtual std::expected<void, SecretError> set(const SecretKey& key, const std::string& value,
                                                               std::stop_token stop) = 0;
    // Deletes the entry; deleting an absent entry succeeds.
    [[nodiscard]] virtual std::expected<void, SecretError> remove(const SecretKey& key, std::stop_token stop) = 0;
    // Whether the store answers at all, without reading or unlocking anything: success, or the error
    // (Unavailable when there is no Secret Service).
    [[nodiscard]] virtual std::expected<void, SecretError> check(std::stop_token stop) = 0;
};

}  // namespace framework::secrets
