#pragma once
// The sources page: the line on where keys and sign-ins are kept (the system's secure store, or, where no
// Secret Service answers, that keys cannot be saved and web sign-ins are kept unencrypted; nothing until
// the store has answered), then the six sources as cards in one column, or two from a page width of
// 860 px, each with its icon tile, name, tagline and status badge ("Loading…", "Needs setup", "Ready" or
// "Signed in as …"), the settings form of the fields the source declares, the account row of a source
// with an account (sign in, the waiting line, sign out, and the toast of the outcome) and the source's
// playback note. The grid is built again only when the column count changes; a card follows its
// source's state in the plug-in store.
// Engine thread only; the page's elements and tasks belong to the owner current at the call.

#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"
#include "plugins/store/plugin_store.h"

#include <cstdint>
#include <string>

namespace tolvex::pages {

inline constexpr float TWO_COLUMNS_FROM_PX = 860.0f;

// 2 from 860 px, else 1 (not a number counts as narrow).
[[nodiscard]] std::uint32_t source_columns_for(float width);

// The badge's text for a source's state: first match of loading, not ready, and then for a web source
// (whose page is asked only when needed) the web engine that did not start, out of reach, its page
// answered ("Signed in as" the account, else "Ready", signed in or not), its page on its way
// ("Loading…"), not signed in, signed in as the account, "Signed in"; for the others no account gives
// "Ready".
[[nodiscard]] std::string source_badge_text(const plugins::SourcePlugin& plugin, const plugins::PluginState& state);
// Whether the badge says the source can be used (its tone): ready and, for a web source, with a web
// engine, its page answered or signed in and within reach.
[[nodiscard]] bool source_badge_is_good(const plugins::SourcePlugin& plugin, const plugins::PluginState& state);

[[nodiscard]] framework::ui::Element sources_page();

}  // namespace tolvex::pages
