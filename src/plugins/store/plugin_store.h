#pragma once
// The plug-in store: one signal holding every source's PluginState by source id (its account text,
// saved field values, whether it counts as signed in, whether the start-up check has reached it), and
// the start-up task that reads what only storage and the credential store know, one source at a time.
// Writers replace the map, never change it under readers. A web source's account text lives under
// "tolvex.plugin.<id>.web_account"; an OAuth account's tokens in the credential entry "<id>.oauth". A kept
// setting or account text the store could not read this time is read again as the store can
// (persist/unread_records.h): what the user saved or signed in or out meanwhile is written then, else the
// kept text comes back (a kept sign-in is checked by its page, as at the start).
// Engine thread only; plugins::init runs once, in the root.

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins {

inline constexpr const char* PLUGINS_MISSING_MESSAGE = "plugins::init runs in the root";

struct PluginState {
    std::optional<std::string> account;
    std::map<std::string, std::string> values;
    bool signed_in = false;
    bool checking = false;

    bool operator==(const PluginState&) const = default;
};

using PluginStates = std::map<std::string, PluginState, std::less<>>;

// Makes the web host's state, the six states (checking), and starts load_plugin_states under the
// current owner.
void init();

[[nodiscard]] framework::reactive::Signal<PluginStates> plugin_store();
// True once init ran on this thread (and until the root's end).
[[nodiscard]] bool is_plugin_store_ready();
// A copy of one source's state; the default state for an unknown id. Subscribing read.
[[nodiscard]] PluginState plugin_state(std::string_view source_id);

// The storage key of a source's setting or account text: "tolvex.plugin.<id>.<name>".
[[nodiscard]] std::string plugin_storage_key(std::string_view source_id, std::string_view name);

// Keeps a source's plain setting `name` in storage, as the card's Save does (an empty text removes it);
// the caller puts it into the store.
void keep_plugin_setting(std::string_view source_id, std::string_view name, const std::string& value);

// Writes (signed in) or removes (signed out) a web source's stored account text, then sets the state.
void set_web_account(std::string_view source_id, bool signed_in, std::optional<std::string> account);

// The start-up task: the six sources in order, each read and committed before the next.
[[nodiscard]] framework::tasks::Task<void> load_plugin_states(framework::reactive::Signal<PluginStates> store);

// Asks a stored web sign-in's page up to 30 times, 1 s apart, whether it is signed in; signs the source
// out only when no answer was yes and at least one was no.
[[nodiscard]] framework::tasks::Task<void> verify_web_sign_in(std::string source_id);

}  // namespace tolvex::plugins
