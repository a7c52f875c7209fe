#include "plugins/store/plugin_store.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "persist/persist.h"
#include "persist/unread_records.h"
#include "plugins/source/plugin_table.h"
#include "plugins/webapp/web_apps.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"

#include <expected>
#include <optional>
#include <set>
#include <utility>

namespace tolvex::plugins {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

const reactive::ThreadSlot<reactive::Signal<PluginStates>>& slot() {
    static const reactive::ThreadSlot<reactive::Signal<PluginStates>> instance(PLUGINS_MISSING_MESSAGE);
    return instance;
}

constexpr std::string_view WEB_ACCOUNT_NAME = "web_account";

// Replaces one source's state in a copy of the map and sets the signal.
template <class F>
void change_state(const reactive::Signal<PluginStates>& store, std::string_view source_id, F&& change) {
    auto states = store.get_untracked();
    auto [at, inserted] = states.try_emplace(std::string(source_id));
    change(at->second);
    store.set(std::move(states));
}

// The keys of this store whose kept text could not be read when the store read it and that the run saved
// or removed since: the user's last word, which wins once the key reads. A key the run left alone takes
// the kept text then.
using ChangedKeys = std::set<std::string, std::less<>>;

const reactive::ThreadSlot<ChangedKeys>& changed_slot() {
    static const reactive::ThreadSlot<ChangedKeys> instance(
        "the plug-in store's unread keys are kept from their first use");
    return instance;
}

void note_change(std::string_view key) {
    if (!persist::is_awaited(key))
        return;
    if (!changed_slot().is_set())
        changed_slot().set(ChangedKeys{});
    changed_slot().get().emplace(key);
}

// Whether the run changed `key` while it waited for a read; forgets it.
bool take_change(std::string_view key) {
    auto* changed = changed_slot().try_get();
    if (changed == nullptr)
        return false;
    const auto found = changed->find(key);
    if (found == changed->end())
        return false;
    changed->erase(found);
    return true;
}

PluginState state_of(const reactive::Signal<PluginStates>& store, std::string_view source_id) {
    return store.with_untracked([source_id](const PluginStates& states) {
        const auto found = states.find(source_id);
        return found == states.end() ? PluginState{} : found->second;
    });
}

void write_setting(const std::string& key, const std::string& value) {
    if (value.empty())
        persist::persist_remove(key);
    else
        persist::persist_save_string(key, value);
}

void write_account(const std::string& key, bool signed_in, const std::optional<std::string>& account) {
    if (signed_in)
        persist::persist_save_string(key, account.value_or(std::string()));
    else
        persist::persist_remove(key);
}

// The key of `source_id`'s `name` that the store could not read before, read again: nothing while the
// plug-in store is not up or the store still cannot read the key; else what it holds now and whether the
// run changed the key meanwhile (then the run's value is to be written over it).
struct ReadAgain {
    std::string key;
    std::expected<std::string, persist::LoadError> loaded;
    bool changed = false;
};
std::optional<ReadAgain> read_key_again(const std::string& source_id, std::string_view name) {
    if (!is_plugin_store_ready())
        return std::nullopt;
    std::string key = plugin_storage_key(source_id, name);
    auto loaded = persist::persist_load_string(key);
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return std::nullopt;
    const bool changed = take_change(key);
    return ReadAgain{std::move(key), std::move(loaded), changed};
}

// A plain setting the store could not read at init, read again: the run's value, when the user saved one
// meanwhile, is written; else the kept one comes into the store.
bool read_setting_again(const std::string& source_id, const std::string& field) {
    auto again = read_key_again(source_id, field);
    if (!again)
        return false;
    const std::string& key = again->key;
    auto& loaded = again->loaded;
    const auto store = plugin_store();
    if (again->changed) {
        const PluginState state = state_of(store, source_id);
        const auto value = state.values.find(field);
        write_setting(key, value == state.values.end() ? std::string() : value->second);
    } else if (loaded) {
        change_state(store, source_id,
                     [&](PluginState& state) { state.values.insert_or_assign(field, std::move(*loaded)); });
    }
    return true;
}

// A web sign-in the start-up load could not read, read again: a sign-in or sign-out of the run is written;
// else a kept sign-in counts, its view is asked for and its page checked, as at the start.
bool read_account_again(const std::string& source_id, const reactive::Owner& owner) {
    if (!owner.is_alive())
        return false;
    auto again = read_key_again(source_id, WEB_ACCOUNT_NAME);
    if (!again)
        return false;
    const std::string& key = again->key;
    auto& loaded = again->loaded;
    const auto store = plugin_store();
    if (again->changed) {
        const PluginState state = state_of(store, source_id);
        write_account(key, state.signed_in, state.account);
        return true;
    }
    if (!loaded)
        return true;
    change_state(store, source_id, [&](PluginState& state) {
        state.signed_in = true;
        state.account = std::move(*loaded);
    });
    if (webapp::find_web_app(source_id)) {
        webapp::start_webapp(source_id);
        (void)tasks::spawn_local(verify_web_sign_in(source_id), owner);
    }
    return true;
}

}  // namespace

void init() {
    webapp::init();
    PluginStates states;
    for (const SourcePlugin* plugin : all_plugins()) {
        PluginState state;
        state.checking = true;
        for (const ConfigField& field : plugin->config_fields()) {
            if (field.secret)
                continue;
            const std::string key = plugin_storage_key(plugin->id(), field.key);
            auto value = persist::persist_load_string(key);
            if (value)
                state.values.insert_or_assign(field.key, std::move(*value));
            else if (value.error().kind == persist::LoadFaultKind::Unavailable)
                persist::await_record(
                    {key}, [id = std::string(plugin->id()), name = field.key] { return read_setting_again(id, name); });
        }
        states.insert_or_assign(std::string(plugin->id()), std::move(state));
    }
    auto store = reactive::create_signal(std::move(states));
    slot().set(store);
    (void)tasks::spawn_local(load_plugin_states(store), reactive::current_owner());
}

reactive::Signal<PluginStates> plugin_store() {
    return slot().get();
}

bool is_plugin_store_ready() {
    const auto* store = slot().try_get();
    return store && store->is_alive();
}

PluginState plugin_state(std::string_view source_id) {
    return plugin_store().with([source_id](const PluginStates& states) {
        const auto found = states.find(source_id);
        return found == states.end() ? PluginState{} : found->second;
    });
}

std::string plugin_storage_key(std::string_view source_id, std::string_view name) {
    return "tolvex.plugin." + std::string(source_id) + "." + std::string(name);
}

void keep_plugin_setting(std::string_view source_id, std::string_view name, const std::string& value) {
    const std::string key = plugin_storage_key(source_id, name);
    note_change(key);
    write_setting(key, value);
}

void set_web_account(std::string_view source_id, bool signed_in, std::optional<std::string> account) {
    const SourcePlugin* plugin = plugin_for_source(source_id);
    if (plugin && plugin->account_kind() == AccountKind::WebAccount) {
        const std::string key = plugin_storage_key(source_id, WEB_ACCOUNT_NAME);
        note_change(key);
        write_account(key, signed_in, account);
    }
    change_state(plugin_store(), source_id, [&](PluginState& state) {
        state.signed_in = signed_in;
        state.account = std::move(account);
    });
}

tasks::Task<void> load_plugin_states(reactive::Signal<PluginStates> store) {
    const reactive::Owner owner = reactive::current_owner();
    for (const SourcePlugin* plugin : all_plugins()) {
        const std::string id(plugin->id());
        std::map<std::string, std::string> secret_values;
        for (const ConfigField& field : plugin->config_fields()) {
            if (!field.secret)
                continue;
            auto read = secrets::secret_get(secrets::field_entry_name(id, field.key));
            // A value that cannot be read now stays unset in the form (the failure is logged); the entry
            // itself is left as it is.
            if (auto value = co_await std::move(read); value && *value)
                secret_values.insert_or_assign(field.key, std::move(**value));
        }
        std::optional<std::string> account;
        if (plugin->account_kind() == AccountKind::WebAccount) {
            const std::string key = plugin_storage_key(id, WEB_ACCOUNT_NAME);
            auto loaded = persist::persist_load_string(key);
            if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
                reactive::with_owner(owner, [&] {
                    persist::await_record({key}, [id, owner] { return read_account_again(id, owner); });
                });
            account = persist::record_or_nothing(std::move(loaded));
        }
        bool signed_in = plugin->account_kind() == AccountKind::WebAccount && account.has_value();
        if (plugin->account_kind() == AccountKind::BrowserAccount) {
            // A browser account counts as signed in while its tokens are kept.
            auto tokens = secrets::secret_get(secrets::oauth_entry_name(id));
            const secrets::SecretRead kept = co_await std::move(tokens);
            signed_in = kept && kept->has_value();
        }
        if (signed_in && webapp::find_web_app(id)) {
            webapp::start_webapp(id);
            (void)tasks::spawn_local(verify_web_sign_in(id), owner);
        }
        change_state(store, id, [&](PluginState& state) {
            for (auto& [name, value] : secret_values)
                state.values.insert_or_assign(name, std::move(value));
            state.signed_in = signed_in;
            if (account)
                state.account = std::move(account);
            state.checking = false;
        });
    }
}

tasks::Task<void> verify_web_sign_in(std::string source_id) {
    bool answered_no = false;
    for (int attempt = 0; attempt < webapp::VERIFY_TRIES; ++attempt) {
        if (attempt > 0)
            co_await tasks::sleep(webapp::VERIFY_PAUSE);
        auto call = webapp::webapp_call(source_id, webapp::SIGNED_IN_EXPRESSION);
        const auto reply = co_await std::move(call);
        if (!reply || !reply->is_boolean())
            continue;
        if (reply->get<bool>())
            co_return;
        answered_no = true;
    }
    if (answered_no && plugin_state(source_id).signed_in)
        set_web_account(source_id, false, std::nullopt);
}

}  // namespace tolvex::plugins
