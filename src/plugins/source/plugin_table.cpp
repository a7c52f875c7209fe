#include "plugins/source/plugin_table.h"

#include "framework/core/fatal.h"
#include "plugins/local/local_plugin.h"
#include "plugins/radio/radio_plugin.h"
#include "plugins/web/web_plugin.h"

#include <optional>
#include <utility>

namespace tolvex::plugins {

namespace {

const LocalPlugin LOCAL;
const WebPlugin SPOTIFY({"spotify", "Spotify", "spotify.tagline", kit::Icon::Spotify, "spotify.playback_note"});
const WebPlugin APPLE_MUSIC({"applemusic", "Apple Music", "applemusic.tagline", kit::Icon::AppleMusic,
                             "applemusic.playback_note"});
const WebPlugin YOUTUBE({"youtube", "YouTube", "youtube.tagline", kit::Icon::YouTube, "youtube.playback_note"});
const WebPlugin SOUNDCLOUD({"soundcloud", "SoundCloud", "soundcloud.tagline", kit::Icon::SoundCloud,
                            "soundcloud.playback_note"});
const RadioPlugin RADIO;

// The six in the fixed order; a test's stand-in takes a place for a while (ScopedPluginStandIn).
std::array<const SourcePlugin*, PLUGIN_COUNT>& table() {
    // The positions here must match the numbers slot_of returns; a change to one needs the same
    // change in the other.
    static std::array<const SourcePlugin*, PLUGIN_COUNT> plugins = {&LOCAL,   &SPOTIFY,    &APPLE_MUSIC,
                                                                    &YOUTUBE, &SOUNDCLOUD, &RADIO};
    return plugins;
}

// The place of `source_id` in the fixed order, compared by length first, then by content, as the ids are
// few and fixed.
std::optional<std::size_t> slot_of(std::string_view source_id) {
    // For example, "youtube" has 7 bytes, fails against "spotify" and gives 3, where the table
    // holds YOUTUBE. Place 0 is a valid answer, so callers test the optional, not the number.
    switch (source_id.size()) {
        case 5:
            if (source_id == "local")
                return 0;
            if (source_id == "radio")
                return 5;
            return std::nullopt;
        case 7:
            if (source_id == "spotify")
                return 1;
            if (source_id == "youtube")
                return 3;
            return std::nullopt;
        case 10:
            if (source_id == "applemusic")
                return 2;
            if (source_id == "soundcloud")
                return 4;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

const SourcePlugin* plugin_for_source(std::string_view source_id) {
    const auto slot = slot_of(source_id);
    return slot ? table()[*slot] : nullptr;
}

const std::array<const SourcePlugin*, PLUGIN_COUNT>& all_plugins() {
    return table();
}

ScopedPluginStandIn::ScopedPluginStandIn(const SourcePlugin& stand_in) {
    const auto slot = slot_of(stand_in.id());
    if (!slot)
        framework::core::fatal("a plug-in stand-in answers one of the six source ids");
    m_slot = *slot;
    m_previous = std::exchange(table()[m_slot], &stand_in);
}

ScopedPluginStandIn::~ScopedPluginStandIn() {
    table()[m_slot] = m_previous;
}

}  // namespace tolvex::plugins
