// libsecret (GLib) comes before anything that could define Qt's keywords: GLib names struct members
// "signals", which Qt's macro would rewrite. This file uses no Qt.
#include "framework/secrets/libsecret_backend.h"

#include <libsecret/secret.h>

#include <chrono>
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

// A keyring that is there but did not answer in time: D-Bus gave up on the call, or nobody replied.
bool is_time_out(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

// No Secret Service on the bus: the name has no owner, and none could be started for it.
bool is_no_service(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

SecretError no_service(const std::string& detail, bool is_store) {
    return SecretError{SecretErrorKind::Unavailable, std::string(is_store ? "the secret was not stored: " : "") +
                                                         "no Secret Service answers on the session bus (" + detail +
                                                         ")"};
}

SecretError error_from(GError* raw, bool is_store) {
    ErrorPtr error(raw);
    const std::string detail = error && error->message ? error->message : "unknown error";
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return SecretError{SecretErrorKind::TimedOut, "the credential store did not answer in time"};
    if (error && is_time_out(error.get()))
        return SecretError{SecretErrorKind::TimedOut, "the keyring did not answer in time (" + detail + ")"};
    if (error && error->domain == SECRET_ERROR) {
        if (error->code == SECRET_ERROR_IS_LOCKED)
            return SecretError{SecretErrorKind::Locked, "the keyring is locked"};
        return SecretError{SecretErrorKind::Failed, "the credential store failed: " + detail};
    }
    if (error && is_no_service(error.get()))
        return no_service(detail, is_store);
    // Any other failure comes from a Secret Service that is there (its name has an owner, or one could be
    // started): not a reason to keep its secrets anywhere else.
    return SecretError{SecretErrorKind::Failed, "the credential store failed: " + detail};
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

    // Connects to the Secret Service and opens a session, each call bounded by `call_timeout`.
    std::expected<void, SecretError> connect(std::chrono::milliseconds call_timeout, bool is_store) {
        GError* error = nullptr;
        // A session bus that cannot be reached at all is the one other case of no Secret Service.
        std::unique_ptr<void, GObjectRelease> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable(), &error));
        if (!bus) {
            ErrorPtr failed(error);
            if (g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
                return std::unexpected(error_from(failed.release(), is_store));
            return std::unexpected(
                no_service(failed && failed->message ? failed->message : "no session bus", is_store));
        }
        m_service.reset(secret_service_get_sync(SECRET_SERVICE_NONE, cancellable(), &error));
        if (!m_service)
            return std::unexpected(error_from(error, is_store));
        g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(m_service.get()), static_cast<gint>(call_timeout.count()));
        if (!secret_service_ensure_session_sync(service(), cancellable(), &error))
            return std::unexpected(error_from(error, is_store));
        return {};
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
    if (auto connected = operation.connect(m_call_timeout, false); !connected)
        return std::unexpected(connected.error());
    GError* error = nullptr;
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
    if (auto connected = operation.connect(m_call_timeout, true); !connected)
        return std::unexpected(connected.error());
    GError* error = nullptr;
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
    if (auto connected = operation.connect(m_call_timeout, false); !connected)
        return std::unexpected(connected.error());
    GError* error = nullptr;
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
    if (auto connected = operation.connect(m_call_timeout, false); !connected)
        return std::unexpected(connected.error());
    return {};
}

}  // namespace framework::secrets
