#include "shell/route_placeholder.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "library/library_store.h"
#include "shell/nav_entries.h"
#include "shell/page_frame.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float BAR_HEIGHT_PX = 88.0f;
constexpr float NARROW_BAR_HEIGHT_PX = 72.0f;

}  // namespace

std::string route_title(const Route& route) {
    switch (route.kind()) {
        case RouteKind::Playlist:
            // The lookup may find nothing, as a route can name a playlist that does not exist; the
            // generic untitled label then stands in.
            if (auto playlist = library::find_playlist(route.id()))
                return playlist->name;
            return fw::i18n::tr("playlists.untitled");
        case RouteKind::RemotePlaylist:
            return fw::i18n::tr("nav.playlists");
        default:
            break;
    }
    // A kind that has no navigation entry falls through the loop and gets an empty title.
    for (const NavEntry& entry : NAV_ENTRIES)
        if (entry.route == route.kind())
            return fw::i18n::tr(entry.label_key);
    return {};
}

Element route_placeholder_page(const Route& route) {
    return titled_frame(route_title(route));
}

Element placeholder_player_bar() {
    // Height and background are given as functions, so they are worked out from the current width
    // and theme; shrink(0) keeps a tall page from squeezing the bar.
    return fw::ui::box(Style()
                           .height([] { return fw::ui::Len(is_narrow() ? NARROW_BAR_HEIGHT_PX : BAR_HEIGHT_PX); })
                           .shrink(0)
                           .background([] { return ColourValue(theme_player_colour()); })
                           .border_top(1, fw::ui::token("border")))
        .test_id("player-bar");
}

}  // namespace tolvex::shell
