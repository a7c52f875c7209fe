#pragma once
// The program's credential entries ("<source>.<field>", "<source>.oauth") in the desktop's Secret
// Service, under the application's identifier. Each operation runs the blocking call on the blocking
// executor and ends on the engine thread; there is no fallback, so a failed write stores nothing
// anywhere and the error reaches the caller with the store's kind (no store, locked, refused name) and a
// text that never holds the secret.
// Engine thread only; the root installs the backend once (tests install a fake).

#include "framework/secrets/secret_backend.h"
#include "framework/tasks/task.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::secrets {

inline constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::secrets";

// Makes `backend` the store that every call below reaches, under `service`.
void install_secret_backend(std::shared_ptr<framework::secrets::SecretBackend> backend, std::string service);
// Drops the installed backend; later calls fail as with no Secret Service.
void clear_secret_backend();

// What a read found: the secret, none when there is no such entry, or why the store could not be asked
// (no store, locked, timed out, failed), which never means the entry is missing.
using SecretRead = std::expected<std::optional<std::string>, framework::secrets::SecretError>;
using SecretOutcome = std::expected<void, framework::secrets::SecretError>;

// Reads the entry (a failure is logged too); the error as secret_set's.
[[nodiscard]] framework::tasks::Task<SecretRead> secret_get(std::string name);

// Writes the entry; the error's text is "<kind>: <the store's text>".
[[nodiscard]] framework::tasks::Task<SecretOutcome> secret_set(std::string name, std::string value);
// Deletes the entry (an absent entry is no error); the error as secret_set's.
[[nodiscard]] framework::tasks::Task<SecretOutcome> secret_delete(std::string name);
// Whether the store answers at all (nothing is read or unlocked); the error as secret_set's, Unavailable
// when no Secret Service is there.
[[nodiscard]] framework::tasks::Task<SecretOutcome> secret_store_check();
// Deletes "<source_id>.oauth", logging a failure; ends with its outcome.
[[nodiscard]] framework::tasks::Task<SecretOutcome> forget_secret(std::string source_id);

// The entry names the sources use.
[[nodiscard]] std::string field_entry_name(std::string_view source_id, std::string_view field);
[[nodiscard]] std::string oauth_entry_name(std::string_view source_id);

}  // namespace tolvex::secrets
