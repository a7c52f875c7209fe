#include "shell/route_placeholder.h"

#include "framework/i18n/translate.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/motion_helpers.h"
#include "library/library_store.h"
#include "shell/nav_entries.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"

#include <chrono>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

namespace {

constexpr float BAR_HEIGHT_PX = 88.0f;
constexpr float NARROW_BAR_HEIGHT_PX = 72.0f;

}  // namespace

std::string route_title(const Route& route) {
    switch (route.kind()) {
        case RouteKind::Playlist:
            if (auto playlist = library::find_playlist(route.id()))
                return playlist->name;
            return fw::i18n::tr("playlists.untitled");
        case RouteKind::RemotePlaylist:
            return fw::i18n::tr("nav.playlists");
        default:
            break;
    }
    for (const NavEntry& entry : NAV_ENTRIES)
        if (entry.route == route.kind())
            return fw::i18n::tr(entry.label_key);
    return {};
}

Element route_placeholder_page(const Route& route) {
    // The page frame: a header area over a body that fills the rest of the page's height.
    Element header = fw::ui::box(Style()
                                     .padding_x([] { return fw::ui::Len(is_narrow() ? 16 : 32); })
                                     .padding_top([] { return fw::ui::Len(28 + top_inset()); })
                                     .padding_bottom(12)
                                     .gap(16));
    Element title = fw::ui::text([route] { return route_title(route); })
                        .style(Style().font_size(28).font_weight(700).letter_spacing(-0.5f).one_line())
                        .test_id(PAGE_TITLE_TEST_ID)
                        .role(fw::ui::Role::Text);
    Element row = fw::ui::box(Style().row().wrap().align_items(fw::ui::layout::Align::FlexEnd).gap(16)).child(title);
    fw::ui::animation::MotionSpec entrance;
    entrance.easing = tolvex::kit::entrance_easing();
    entrance.duration = 360ms;
    entrance.tween(fw::ui::animation::MotionChannel::Opacity, 0, 1).tween(fw::ui::animation::MotionChannel::Y, 8, 0);
    tolvex::kit::play_motion(row, entrance);
    header.child(row);
    Element body = fw::ui::box(
        Style().flex(1, 1, fw::ui::Len(0)).min_height(0).padding_x([] { return fw::ui::Len(is_narrow() ? 4 : 20); }));
    return fw::ui::box(Style().flex(1, 1, fw::ui::Len(0)).min_height(0))
        .test_id("page-frame")
        .child(header)
        .child(body);
}

Element placeholder_player_bar() {
    return fw::ui::box(Style()
                           .height([] { return fw::ui::Len(is_narrow() ? NARROW_BAR_HEIGHT_PX : BAR_HEIGHT_PX); })
                           .shrink(0)
                           .background([] { return ColourValue(theme_player_colour()); })
                           .border_top(1, fw::ui::token("border")))
        .test_id("player-bar");
}

}  // namespace tolvex::shell
