/*
 * Looks up by exact id which calls a source's page script answers. Fields a row leaves out keep
 * the struct's false, so history, rename and remove are offered by no source, and an unknown id
 * gets the same empty record as YouTube.
 */
#include "plugins/webapp/page_script_offers.h"

namespace tolvex::plugins::webapp {

PageScriptOffers page_script_offers(std::string_view source_id) {
    if (source_id == "spotify")
        return {.search = true,
                .liked = true,
                .recent = true,
                .playlists = true,
                .suggested = true,
                .playlist = true,
                .follow = true,
                .add_to = true,
                .remove_from = true};
    if (source_id == "applemusic")
        return {.search = true, .liked = true, .playlists = true, .suggested = true, .playlist = true};
    if (source_id == "soundcloud")
        return {.search = true, .liked = true, .playlists = true, .playlist = true};
    // YouTube's script plays tracks and tells a sign-in, nothing of the catalogue yet.
    return {};
}

}  // namespace tolvex::plugins::webapp
