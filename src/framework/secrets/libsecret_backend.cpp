// libsecret (GLib) comes before anything that could define Qt's keywords: GLib names struct members
// "signals", which Qt's macro would rewrite. This file uses no Qt.
#include "framework/secrets/libsecret_backend.h"

#include <libsecret/secret.h>

#include <functional>
#include <memory>

namespace framework::secrets {

namespace {

const SecretSchema* generic_schema() {
    static const SecretSchema schema = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ItemsRelease {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

using ErrorPtr = std::unique_ptr<GError, ErrorRelease>;

SecretError error_from(GError* raw, bool is_store) {
    ErrorPtr error(raw);
    const std::string detail = error && error->message ? error->message : "unknown error";
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return SecretError{SecretErrorKind::TimedOut, "the credential store did not answer in time"};
    if (error && error->domain == SECRET_ERROR) {
        if (error->code == SECRET_ERROR_IS_LOCKED)
            return SecretError{SecretErrorKind::Locked, "the keyring is locked"};
        return SecretError{SecretErrorKind::Failed, "the credential store failed: " + detail};
    }
    // Anything below the Secret Service (no session bus, no service on it, a bus error) means
    // nobody answered.
    return SecretError{SecretErrorKind::Unavailable, std::string(is_store ? "the secret was not stored: " : "") +
                                                         "no Secret Service answers on the session bus (" + detail +
                                                         ")"};
}

// Everything one operation holds: a cancellable tied to the stop token, the service and the
// attributes of the key.
class Operation {
public:
    Operation(const SecretKey& key, std::stop_token stop)
        : m_cancellable(g_cancellable_new()),
          m_on_stop(std::move(stop),
                    [cancellable = m_cancellable.get()] { g_cancellable_cancel(G_CANCELLABLE(cancellable)); }),
          m_attributes(secret_attributes_build(generic_schema(), "service", key.service.c_str(), "account",
                                               key.name.c_str(), nullptr)) {}

    // Connects to the Secret Service and opens a session; false with `error` set when it cannot.
    bool connect(GError** error) {
        m_service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable(), error));
        return m_service != nullptr;
    }

    SecretService* service() const { return SECRET_SERVICE(m_service.get()); }
    GCancellable* cancellable() const { return G_CANCELLABLE(m_cancellable.get()); }
    GHashTable* attributes() const { return m_attributes.get(); }

private:
    std::unique_ptr<void, GObjectRelease> m_cancellable;
    std::stop_callback<std::function<void()>> m_on_stop;
    std::unique_ptr<GHashTable, HashTableRelease> m_attributes;
    std::unique_ptr<void, GObjectRelease> m_service;
};

}  // namespace

std::expected<std::optional<std::string>, SecretError> LibsecretBackend::get(const SecretKey& key,
                                                                             std::stop_token stop) {
    Operation operation(key, std::move(stop));
    GError* error = nullptr;
    if (!operation.connect(&error))
        return std::unexpected(error_from(error, false));
    // A search rather than libsecret's lookup: a lookup whose unlock prompt was dismissed answers as if
    // there were no entry, and a caller that makes what is missing would then replace what it could not
    // read. The search names the entry even while it stays locked.
    std::unique_ptr<GList, ItemsRelease> items(
        secret_service_search_sync(operation.service(), generic_schema(), operation.attributes(),
                                   static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
                                   operation.cancellable(), &error));
    if (error)
        return std::unexpected(error_from(error, false));
    if (!items)
        return std::optional<std::string>();
    SecretItem* item = SECRET_ITEM(items->data);
    if (secret_item_get_locked(item))
        return std::unexpected(SecretError{SecretErrorKind::Locked, "the keyring is locked"});
    std::unique_ptr<SecretValue, ValueRelease> value(secret_item_get_secret(item));
    if (!value)
        return std::unexpected(
            SecretError{SecretErrorKind::Failed, "the credential store failed: the entry's secret did not load"});
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<std::string>(std::string(bytes, length));
}

std::expected<void, SecretError> LibsecretBackend::set(const SecretKey& key, const std::string& value,
                                                       std::stop_token stop) {
    Operation operation(key, std::move(stop));
    GError* error = nullptr;
    if (!operation.connect(&error))
        return std::unexpected(error_from(error, true));
    std::unique_ptr<SecretValue, ValueRelease> secret(
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    const std::string label = key.service + ": " + key.name;
    const gboolean stored = secret_service_store_sync(operation.service(), generic_schema(), operation.attributes(),
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(),
                                                      operation.cancellable(), &error);
    if (!stored)
        return std::unexpected(error_from(error, true));
    return {};
}

std::expected<void, SecretError> LibsecretBackend::remove(const SecretKey& key, std::stop_token stop) {
    Operation operation(key, std::move(stop));
    GError* error = nullptr;
    if (!operation.connect(&error))
        return std::unexpected(error_from(error, false));
    // FALSE without an error means there was nothing to delete, which is success.
    secret_service_clear_sync(operation.service(), generic_schema(), operation.attributes(), operation.cancellable(),
                              &error);
    if (error)
        return std::unexpected(error_from(error, false));
    return {};
}

std::expected<void, SecretError> LibsecretBackend::check(std::stop_token stop) {
    // Opening a session is a call the Secret Service itself must answer; no entry is named or unlocked.
    Operation operation(SecretKey{}, std::move(stop));
    GError* error = nullptr;
    if (!operation.connect(&error))
        return std::unexpected(error_from(error, false));
    return {};
}

}  // namespace framework::secrets
