/*
 * Hands out the playlists page's chosen source as a signal kept under "playlists.source", with
 * "tolvex" as its starting value.
 */
#include "pages/router/kept_states.h"

namespace tolvex::pages {

namespace rx = framework::reactive;

rx::Signal<std::string> kept_playlists_source() {
    return kept_state<rx::Signal<std::string>>("playlists.source",
                                               [] { return rx::create_signal(std::string("tolvex")); });
}

}  // namespace tolvex::pages
