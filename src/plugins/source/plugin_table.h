#pragma once
// The six source plug-ins and their lookup. They exist in the fixed order local, spotify, applemusic,
// youtube, soundcloud, radio, and every list of all plug-ins follows that order. A source id is compared
// byte for byte, as a whole: a display name, a different case or a trailing space finds nothing.
// plugin_for_source is pure; call the plug-ins' operations on the engine thread.

#include "plugins/source/source_plugin.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tolvex::plugins {

inline constexpr std::size_t PLUGIN_COUNT = 6;

// The plug-in of `source_id`, or nullptr. Plug-ins live for the whole run.
[[nodiscard]] const SourcePlugin* plugin_for_source(std::string_view source_id);

// All six, in the fixed order.
[[nodiscard]] const std::array<const SourcePlugin*, PLUGIN_COUNT>& all_plugins();

// Puts `stand_in` in the place of the plug-in with the same id while it lives, and the earlier one back
// after; the lookup and the list give the stand-in meanwhile. Tests use it for a scripted source (a web
// source's catalogue, a station that cannot be resolved); `stand_in` must outlive it and answer one of
// the six ids.
class ScopedPluginStandIn {
public:
    explicit ScopedPluginStandIn(const SourcePlugin& stand_in);
    ~ScopedPluginStandIn();
    ScopedPluginStandIn(const ScopedPluginStandIn&) = delete;
    ScopedPluginStandIn& operator=(const ScopedPluginStandIn&) = delete;

private:
    std::size_t m_slot;
    const SourcePlugin* m_previous;
};

}  // namespace tolvex::plugins
