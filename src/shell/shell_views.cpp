/*
 * Turns the given builders into elements, with placeholders for an empty page or bar builder. The
 * now-playing child keeps its own copy of the views, because its builder runs whenever the flag
 * opens, after this call has returned.
 */
#include "shell/shell_views.h"

#include "shell/route_placeholder.h"
#include "shell/shell_flags.h"

namespace tolvex::shell {

namespace fw = framework;

fw::ui::Element build_route_page(const ShellViews& views, const Route& route) {
    return views.route_page ? views.route_page(route) : route_placeholder_page(route);
}

fw::ui::Element build_player_bar(const ShellViews& views) {
    return views.player_bar ? views.player_bar() : placeholder_player_bar();
}

fw::ui::Child now_playing_view(ShellViews views) {
    return fw::ui::show_when([] { return read_now_playing_open(); },
                             [views = std::move(views)]() -> fw::ui::Built {
                                 // Checked on mounting, so an empty builder yields an empty child
                                 // instead of a throwing call.
                                 if (!views.now_playing)
                                     return {};
                                 return views.now_playing();
                             });
}

}  // namespace tolvex::shell
