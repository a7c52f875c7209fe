#include "secrets/secrets.h"

#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/secrets/credential_store.h"
#include "framework/tasks/blocking.h"

#include <stop_token>
#include <utility>

namespace tolvex::secrets {

namespace fs = framework::secrets;

namespace {

struct Installed {
    std::shared_ptr<fs::SecretBackend> backend;
    std::string service;
};

// Engine thread only: read there and copied into each blocking job.
Installed& installed() {
    static Installed value;
    return value;
}

std::string error_text(const fs::SecretError& error) {
    return std::string(fs::secret_error_kind_name(error.kind)) + ": " + error.message;
}

// The checks every backend shares: the names and the size of a value; none when they pass.
std::optional<std::string> refusal(const Installed& store, const std::string& name, std::size_t value_size = 0) {
    if (!store.backend)
        return "unavailable: no credential store";
    if (!fs::is_valid_secret_name(store.service) || !fs::is_valid_secret_name(name))
        return "invalid: invalid secret name";
    if (value_size > fs::CredentialStore::MAX_VALUE_BYTES)
        return "invalid: the secret is too large";
    return std::nullopt;
}

}  // namespace

void install_secret_backend(std::shared_ptr<fs::SecretBackend> backend, std::string service) {
    installed() = Installed{std::move(backend), std::move(service)};
}

void clear_secret_backend() {
    installed() = Installed{};
}

std::string field_entry_name(std::string_view source_id, std::string_view field) {
    return std::string(source_id) + "." + std::string(field);
}

std::string oauth_entry_name(std::string_view source_id) {
    return std::string(source_id) + ".oauth";
}

framework::tasks::Task<std::optional<std::string>> secret_get(std::string name) {
    framework::core::require_engine_thread();
    const Installed store = installed();
    if (auto refused = refusal(store, name)) {
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not read: " + *refused);
        co_return std::nullopt;
    }
    auto job = framework::tasks::spawn_blocking([store, name] {
        return store.backend->get(fs::SecretKey{store.service, name}, std::stop_token{});
    });
    auto result = co_await job;
    if (!result) {
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not read: " + result.error());
        co_return std::nullopt;
    }
    if (!*result) {
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not read: " + error_text(result->error()));
        co_return std::nullopt;
    }
    co_return std::move(**result);
}

framework::tasks::Task<std::expected<void, std::string>> secret_set(std::string name, std::string value) {
    framework::core::require_engine_thread();
    const Installed store = installed();
    if (auto refused = refusal(store, name, value.size()))
        co_return std::unexpected(*refused);
    auto job = framework::tasks::spawn_blocking([store, name, value = std::move(value)] {
        return store.backend->set(fs::SecretKey{store.service, name}, value, std::stop_token{});
    });
    auto result = co_await job;
    if (!result)
        co_return std::unexpected(result.error());
    if (!*result)
        co_return std::unexpected(error_text(result->error()));
    co_return std::expected<void, std::string>{};
}

framework::tasks::Task<std::expected<void, std::string>> secret_delete(std::string name) {
    framework::core::require_engine_thread();
    const Installed store = installed();
    if (auto refused = refusal(store, name))
        co_return std::unexpected(*refused);
    auto job = framework::tasks::spawn_blocking([store, name] {
        return store.backend->remove(fs::SecretKey{store.service, name}, std::stop_token{});
    });
    auto result = co_await job;
    if (!result)
        co_return std::unexpected(result.error());
    if (!*result)
        co_return std::unexpected(error_text(result->error()));
    co_return std::expected<void, std::string>{};
}

framework::tasks::Task<std::expected<void, std::string>> forget_secret(std::string source_id) {
    const std::string name = oauth_entry_name(source_id);
    auto removal = secret_delete(name);
    auto result = co_await std::move(removal);
    if (!result)
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not deleted: " + result.error());
    co_return result;
}

}  // namespace tolvex::secrets
