/*
 * Reads, writes, deletes and checks secrets through one installed backend, with the backend's work
 * done in blocking jobs away from the engine thread. Each such call copies the installed backend
 * and service name on the engine thread, refuses what cannot succeed, then awaits a job that uses
 * only the copy. Refusals, backend errors and jobs that ended abnormally all reach the caller as
 * one error type. Until a backend is installed, and again after it is cleared, calls answer
 * Unavailable.
 */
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

// A null backend means that no store is installed; the service name is half of every key, beside
// the entry's own name.
struct Installed {
    std::shared_ptr<fs::SecretBackend> backend;
    std::string service;
};

// Engine thread only: read there and copied into each blocking job.
Installed& installed() {
    static Installed value;
    return value;
}

// The store's error as the caller sees it: its kind named before its text.
fs::SecretError told(fs::SecretErrorKind kind, std::string_view message) {
    return fs::SecretError{kind, std::string(fs::secret_error_kind_name(kind)) + ": " + std::string(message)};
}

// The checks every backend shares: the names and the size of a value; none when they pass.
std::optional<fs::SecretError> refusal(const Installed& store, const std::string& name, std::size_t value_size = 0) {
    // Tested before the names, because clearing the backend empties the service too, and the
    // caller should then hear that there is no store, not that a name is invalid.
    if (!store.backend)
        return told(fs::SecretErrorKind::Unavailable, "no credential store");
    if (!fs::is_valid_secret_name(store.service) || !fs::is_valid_secret_name(name))
        return told(fs::SecretErrorKind::Invalid, "invalid secret name");
    // Reads and deletions leave value_size at 0 and so pass. A value of exactly MAX_VALUE_BYTES is
    // accepted; one byte more is refused.
    if (value_size > fs::CredentialStore::MAX_VALUE_BYTES)
        return told(fs::SecretErrorKind::Invalid, "the secret is too large");
    return std::nullopt;
}

// The answer of a blocking call: a job that ended abnormally is a failure of the store; the store's own
// error keeps its kind, named before its text.
template <class T>
std::expected<T, fs::SecretError> answer_of(
    std::expected<std::expected<T, fs::SecretError>, framework::tasks::BlockingError> result) {
    // The outer error comes from the job, not from the store, so its text is passed on without a
    // kind in front.
    if (!result)
        return std::unexpected(fs::SecretError{fs::SecretErrorKind::Failed, result.error().message});
    if (!*result)
        return std::unexpected(told(result->error().kind, result->error().message));
    return std::move(*result);
}

}  // namespace

// Replaces backend and service together. A job already under way keeps the old backend alive
// through its own shared pointer.
void install_secret_backend(std::shared_ptr<fs::SecretBackend> backend, std::string service) {
    installed() = Installed{std::move(backend), std::move(service)};
}

void clear_secret_backend() {
    installed() = Installed{};
}

// Source "abc" with field "token" gives "abc.token".
std::string field_entry_name(std::string_view source_id, std::string_view field) {
    return std::string(source_id) + "." + std::string(field);
}

std::string oauth_entry_name(std::string_view source_id) {
    return std::string(source_id) + ".oauth";
}

framework::tasks::Task<SecretRead> secret_get(std::string name) {
    framework::core::require_engine_thread();
    // A copy, so that replacing or clearing the backend during the await does not affect this
    // call.
    const Installed store = installed();
    if (auto refused = refusal(store, name)) {
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not read: " + *refused);
        co_return std::unexpected(*refused);
    }
    auto job = framework::tasks::spawn_blocking([store, name] {
        // A default-made stop token never signals a stop, so the job lasts until the backend
        // returns.
        return store.backend->get(fs::SecretKey{store.service, name}, std::stop_token{});
    });
    SecretRead read = answer_of(co_await job);
    // Reads log their own failures, with the name and the error but never a value; secret_set and
    // secret_delete only return theirs, leaving the logging to the caller.
    if (!read)
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not read: " + read.error());
    co_return read;
}

framework::tasks::Task<SecretOutcome> secret_set(std::string name, std::string value) {
    framework::core::require_engine_thread();
    const Installed store = installed();
    // The size is taken here because the value is moved into the job below.
    if (auto refused = refusal(store, name, value.size()))
        co_return std::unexpected(*refused);
    auto job = framework::tasks::spawn_blocking([store, name, value = std::move(value)] {
        return store.backend->set(fs::SecretKey{store.service, name}, value, std::stop_token{});
    });
    co_return answer_of(co_await job);
}

framework::tasks::Task<SecretOutcome> secret_delete(std::string name) {
    framework::core::require_engine_thread();
    const Installed store = installed();
    if (auto refused = refusal(store, name))
        co_return std::unexpected(*refused);
    auto job = framework::tasks::spawn_blocking([store, name] {
        return store.backend->remove(fs::SecretKey{store.service, name}, std::stop_token{});
    });
    co_return answer_of(co_await job);
}

framework::tasks::Task<SecretOutcome> secret_store_check() {
    framework::core::require_engine_thread();
    const Installed store = installed();
    // Only the backend's presence is tested, since this call makes no key and needs no valid name.
    if (!store.backend)
        co_return std::unexpected(told(fs::SecretErrorKind::Unavailable, "no credential store"));
    auto job = framework::tasks::spawn_blocking([store] { return store.backend->check(std::stop_token{}); });
    co_return answer_of(co_await job);
}

framework::tasks::Task<SecretOutcome> forget_secret(std::string source_id) {
    // Kept in a local because the warning needs the name after the deletion has taken its own
    // copy.
    const std::string name = oauth_entry_name(source_id);
    auto removal = secret_delete(name);
    auto result = co_await std::move(removal);
    if (!result)
        framework::log::warn(LOG_TARGET, "secret `" + name + "` not deleted: " + result.error());
    co_return result;
}

}  // namespace tolvex::secrets
