/*
 * Builds the home page's cards and lays them out in track shelves. home_card assembles the cover,
 * an optional play badge and two text lines into one focusable button, starts its entrance, then
 * attaches a press handler that acts on the kind of action it was given. track_shelf puts its list
 * behind one shared pointer and hands that to each card, so a press can play the whole list from
 * that card's index. recently_played_section wraps such a shelf in a titled section and rebuilds
 * it when its memo changes. Brand colours are passed as closures, so the theme is read when a
 * style is evaluated.
 */
#include "pages/home/home_card.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "library/library_store.h"
#include "pages/frame/titled_section.h"
#include "pages/tracks/row_values.h"
#include "player/store/player_actions.h"
#include "shell/navigation.h"

#include <algorithm>
#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

// The card's 168 px width less its 8 px padding on both sides; a change to either needs a change
// here.
constexpr float COVER_PX = 152.0f;
constexpr float NOTE_SHARE = 0.42f;
constexpr float BADGE_PX = 40.0f;
constexpr float BADGE_RISE_PX = 6.0f;
constexpr float CARD_RADIUS_PX = 18.0f;
// The index at which the delay stops growing: 12 * 40 ms = 480 ms, so a card far along a long
// shelf does not wait for seconds.
constexpr std::size_t LAST_STAGGERED_SHELF_CARD = 12;
constexpr std::chrono::milliseconds STAGGER{40};
constexpr const char* EM_DASH = "\u2014";

fw::ui::LinearGradient brand_gradient() {
    return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                  {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                   {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
}

}  // namespace

// Without a value the card shows its gradient and note, so callers need no special case for a
// playlist without artwork.
std::optional<std::string> playlist_cover(const Playlist& playlist) {
    const std::optional<Track> first = library::first_playlist_track_with_artwork(playlist);
    return first ? tracks::artwork_address(*first) : std::nullopt;
}

void play_row_from(const std::vector<Track>& tracks, std::size_t index) {
    player::play_tracks(tracks, index, std::nullopt);
}

// `index` has two uses: it sets the entrance delay, and for PlayShelf it is also the track to
// start from, so there it must be the card's position in the shelf's list. For the two playlist
// actions it affects the delay alone.
Element home_card(std::string title, std::string subtitle, std::optional<std::string> artwork, std::size_t index,
                  CardAction action, CardBadge badge_shown, CardEntrance entrance) {
    const auto cover_address = rx::create_memo([artwork] { return artwork; });
    // The note is built whether or not there is artwork, and the image is laid over it at inset 0
    // once there is an address. overflow_hidden cuts the square image to the 14 px corners.
    Element cover = fw::ui::box(style()
                                    .size(COVER_PX, COVER_PX)
                                    .shrink(0)
                                    .radius(14)
                                    .overflow_hidden()
                                    .center()
                                    .gradient([] { return brand_gradient(); })
                                    .shadow_preset("md"))
                        .child(kit::icon_element(kit::Icon::Music, COVER_PX * NOTE_SHARE).style(style().colour([] {
                            return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(0.85f));
                        })))
                        .child(fw::ui::show_when(
                            [cover_address] { return cover_address.get().has_value(); },
                            [cover_address] {
                                return fw::ui::image([cover_address] {
                                           return fw::ui::ImageSource(cover_address.get().value_or(std::string()));
                                       })
                                    .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover))
                                    .class_name(HOME_CARD_IMAGE_CLASS);
                            }));
    // At rest the badge is transparent and 6 px low; group_hover, which depends on the card's
    // group() below, brings it to full opacity and into place. It takes no pointer events, so a
    // press on it reaches the card.
    const auto make_badge = [] {
        return fw::ui::box(style()
                               .absolute()
                               .right(8)
                               .bottom(8)
                               .size(BADGE_PX, BADGE_PX)
                               .pill()
                               .center()
                               .gradient([] { return brand_gradient(); })
                               .colour([] { return ColourValue(kit::theme_brand_foreground_color()); })
                               .shadow_preset("lg")
                               .opacity(0.0f)
                               .translate_y(BADGE_RISE_PX)
                               .transition(kit::entrance_transition("all", 240))
                               .pointer_events(fw::ui::PointerEvents::None)
                               .group_hover(style().opacity(1.0f).translate_y(0.0f)))
            .class_name(HOME_CARD_BADGE_CLASS)
            .child(kit::icon_element(kit::Icon::Play, 18));
    };
    // The badge goes beside the cover, not inside it, because the cover clips its children and
    // would cut the badge's shadow.
    Element artwork_area = fw::ui::box().child(cover);
    if (badge_shown == CardBadge::Play)
        artwork_area.child(make_badge());

    Element card =
        fw::ui::box(style()
                        .width(HOME_CARD_WIDTH_PX)
                        .shrink(0)
                        .padding(8)
                        .gap(kit::SPACE_MD_PX)
                        .radius(fw::ui::RadiusValue::theme("radius-lg", CARD_RADIUS_PX))
                        .cursor(fw::ui::Cursor::Pointer)
                        .transition(kit::entrance_transition("all", 180))
                        .hover(style().background([] { return ColourValue(kit::theme_hover_color()); }))
                        .pressed(kit::scale_style(style(), 0.97f))
                        .focus_visible(style().outline(2, token("ring")).outline_offset(2)))
            .class_name(HOME_CARD_CLASS)
            .label(title)
            .role(fw::ui::Role::Button)
            .focusable()
            .group()
            .child(std::move(artwork_area))
            .child(
                fw::ui::text(title).style(style().font_size(kit::TEXT_LG_PX).font_weight(600).one_line().padding_x(4)))
            .child(fw::ui::text(subtitle).style(
                style().font_size(kit::TEXT_XS_PX).one_line().padding_x(4).colour(token("muted-foreground"))));
    // Index 3 waits 120 ms, 12 and above wait 480 ms, and an undelayed card waits 0 whatever its
    // index.
    const auto delay = entrance == CardEntrance::Staggered
                           ? STAGGER * static_cast<int>(std::min(index, LAST_STAGGERED_SHELF_CARD))
                           : std::chrono::milliseconds(0);
    kit::play_entrance(card, {.duration = 360ms, .delay = delay, .from_y = 10.0f});
    // The handler owns the action, so a shelf's track list lives at least as long as the cards
    // that can play it. A PlayShelf must point to a list, as the press dereferences it.
    return kit::on_press(card, [action = std::move(action), index] {
        if (const auto* shelf = std::get_if<PlayShelf>(&action))
            play_row_from(*shelf->tracks, index);
        else if (const auto* own = std::get_if<OpenPlaylist>(&action))
            shell::navigate(shell::Route::playlist(own->playlist_id));
        else if (const auto* remote = std::get_if<OpenRemotePlaylist>(&action))
            shell::navigate(shell::Route::remote_playlist(remote->source, remote->playlist_id));
    });
}

Element track_shelf(std::vector<Track> tracks) {
    // One immutable list for the whole row: with a copy in each card, a shelf of n tracks would
    // hold n * n records.
    const auto shared = std::make_shared<const std::vector<Track>>(std::move(tracks));
    Element row = fw::ui::box(style().row().gap(kit::SPACE_MD_PX));
    for (std::size_t i = 0; i < shared->size(); ++i) {
        const Track& track = (*shared)[i];
        row.child(home_card(track.title, track.artist.empty() ? std::string(EM_DASH) : track.artist,
                            tracks::artwork_address(track), i, PlayShelf{shared}));
    }
    return fw::ui::horizontal_scroll().child(row);
}

Element recently_played_section(rx::Memo<std::vector<Track>> tracks) {
    return titled_section(fw::i18n::tr("history.recent"),
                          section_action(fw::i18n::tr("home.see_all"), std::nullopt,
                                         [] { shell::navigate(shell::Route(shell::RouteKind::History)); }),
                          fw::ui::reactive_child([tracks]() -> fw::ui::Built {
                              // Read outside untrack, so this is the read that rebuilds the shelf;
                              // what is read while the cards are built adds no dependency.
                              std::vector<Track> list = tracks.get();
                              return rx::untrack([&] { return track_shelf(std::move(list)); });
                          }));
}

}  // namespace tolvex::pages
