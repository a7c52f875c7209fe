#pragma once
// What each web source's page script can answer: the calls its service part implements (the shared part
// rejects every other one with "not supported"). A source offers an operation (a capability flag, a
// menu entry, a refresh) only when its script can do it, so no press the program offers ends in a
// refusal. A test holds this table to the scripts themselves.
// Constant data; any thread.

#include <string_view>

namespace tolvex::plugins::webapp {

struct PageScriptOffers {
    bool search = false;
    bool liked = false;
    bool recent = false;  // the account's recently played list (Spotify's name for it)
    bool history = false;
    bool playlists = false;
    bool suggested = false;
    bool playlist = false;
    bool rename = false;
    bool remove = false;
    bool follow = false;
    bool add_to = false;
    bool remove_from = false;

    bool operator==(const PageScriptOffers&) const = default;
};

// The calls of the script of `source_id`; none for an id that has no page script.
[[nodiscard]] PageScriptOffers page_script_offers(std::string_view source_id);

}  // namespace tolvex::plugins::webapp
