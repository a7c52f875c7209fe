#include "plugins/source/plugin_table.h"

#include "plugins/local/local_plugin.h"
#include "plugins/radio/radio_plugin.h"
#include "plugins/web/web_plugin.h"

namespace tolvex::plugins {

namespace {

const LocalPlugin LOCAL;
const WebPlugin SPOTIFY({"spotify", "Spotify", "spotify.tagline", 53, "spotify.playback_note"});
const WebPlugin APPLE_MUSIC({"applemusic", "Apple Music", "applemusic.tagline", 56, "applemusic.playback_note"});
const WebPlugin YOUTUBE({"youtube", "YouTube", "youtube.tagline", 54, "youtube.playback_note"});
const WebPlugin SOUNDCLOUD({"soundcloud", "SoundCloud", "soundcloud.tagline", 55, "soundcloud.playback_note"});
const RadioPlugin RADIO;

const std::array<const SourcePlugin*, PLUGIN_COUNT> ALL = {&LOCAL,   &SPOTIFY,    &APPLE_MUSIC,
                                                           &YOUTUBE, &SOUNDCLOUD, &RADIO};

}  // namespace

const SourcePlugin* plugin_for_source(std::string_view source_id) {
    // By length first, then by content, as the ids are few and fixed.
    switch (source_id.size()) {
        case 5:
            if (source_id == "local")
                return &LOCAL;
            if (source_id == "radio")
                return &RADIO;
            return nullptr;
        case 7:
            if (source_id == "spotify")
                return &SPOTIFY;
            if (source_id == "youtube")
                return &YOUTUBE;
            return nullptr;
        case 10:
            if (source_id == "applemusic")
                return &APPLE_MUSIC;
            if (source_id == "soundcloud")
                return &SOUNDCLOUD;
            return nullptr;
        default:
            return nullptr;
    }
}

const std::array<const SourcePlugin*, PLUGIN_COUNT>& all_plugins() {
    return ALL;
}

}  // namespace tolvex::plugins
