/*
 * Builds the pressable left part of the player bar from tracked reads of the player store. The
 * button holds an artwork holder and two text lines; the holder contains a tile, rebuilt when the
 * narrow flag changes, and the tile contains a picture, replaced when the cover address changes.
 * The holder also carries an opacity and an element reference kept in a per-thread slot, so
 * another view can find the bar's artwork and fade it. With no current track the button is
 * disabled and a press opens nothing.
 */
#include "pages/player_bar/track_summary.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "pages/player_bar/now_playing_opener.h"
#include "pages/player_bar/responsive_values.h"
#include "pages/tracks/row_values.h"
#include "player/store/player_readers.h"

#include <string_view>
#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float TILE_RADIUS_PX = 10.0f;
constexpr float TILE_GRADIENT_DEGREES = 135.0f;
constexpr float PLACEHOLDER_ALPHA = 0.85f;
constexpr float BUTTON_GAP_PX = kit::SPACE_LG_PX;
constexpr float BUTTON_PADDING_PX = 4.0f;
constexpr float LINES_GAP_PX = kit::SPACE_2XS_PX;
constexpr float TITLE_SIZE_PX = kit::TEXT_XL_PX;
constexpr float SUBTITLE_SIZE_PX = kit::TEXT_XS_PX;

// Handles to the bar's artwork holder: the opacity it is drawn with and the reference bound to it.
// They are made as a pair, so a caller never finds one without the other.
struct SharedArtwork {
    fw::ui::animation::AnimatedValue opacity;
    fw::ui::ElementRef reference;
};

const reactive::ThreadSlot<SharedArtwork> SHARED_ARTWORK("the bar's artwork values are made on first use");

// Makes the pair on the first call and returns the stored one from then on, so it does not matter
// whether the bar or another view asks first. The opacity starts at 1, so the artwork shows until
// something changes it.
const SharedArtwork& shared_artwork() {
    if (const SharedArtwork* made = SHARED_ARTWORK.try_get())
        return *made;
    // Made in the root owner, so they outlive every bar and now-playing view that uses them.
    reactive::with_owner(reactive::root_owner(), [] {
        SHARED_ARTWORK.set(SharedArtwork{fw::ui::animation::create_animated_value(1.0f), fw::ui::ElementRef()});
    });
    return SHARED_ARTWORK.get();
}

// The colour is read inside a lambda, so the note follows the theme, at 85 % of the brand
// foreground's own alpha.
Element placeholder_note(float size) {
    return kit::icon_element(kit::Icon::Music, artwork_icon_size(size)).style(style().colour([] {
        return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(PLACEHOLDER_ALPHA));
    }));
}

}  // namespace

std::string track_title_text() {
    const auto track = player::current_track();
    return track ? track->title : fw::i18n::tr("player.nothing");
}

std::string track_subtitle_text() {
    // The message comes before the track test, so it shows even when nothing is current. Its
    // string can be moved out because the optional is a local.
    if (auto message = player::read_player_message())
        return std::move(*message);
    const auto track = player::current_track();
    if (!track)
        return fw::i18n::tr("player.pick_something");
    return track->artist.empty() ? std::string(NO_ARTIST_TEXT) : track->artist;
}

fw::ui::ThemeColor subtitle_color() {
    // The same test as in the subtitle text, so colour and wording switch together.
    return player::read_player_message() ? kit::theme_destructive_color() : kit::theme_fixed_color("muted-foreground");
}

bool bar_has_no_track() {
    return !player::current_track().has_value();
}

Element bar_artwork_tile(float size) {
    // A memo, so the picture is replaced only when the address changes, not on every queue change.
    const reactive::Memo<std::optional<std::string>> artwork =
        reactive::create_memo([] { return tracks::artwork_address(player::current_track()); });
    const fw::ui::LinearGradient gradient{
        fw::ui::GradientDirection::angle(TILE_GRADIENT_DEGREES),
        {{fw::ui::token("brand-from", "primary"), std::nullopt}, {fw::ui::token("brand-to", "primary"), std::nullopt}}};
    // The note lies in the centre and the picture, placed absolutely over the full tile, covers
    // it. Clipping keeps a square picture from showing past the rounded corners.
    return fw::ui::box(style()
                           .size(size, size)
                           .shrink(0)
                           .radius(TILE_RADIUS_PX)
                           .shadow_preset("md")
                           .gradient(gradient)
                           .center()
                           .overflow_hidden())
        .test_id(ARTWORK_TILE_ID)
        .child(placeholder_note(size))
        .child(fw::ui::reactive_child<std::optional<std::string>>(
            [artwork] { return artwork.get(); },
            [size](const std::optional<std::string>& address) -> fw::ui::Built {
                // Without an address nothing is built, which leaves the note visible.
                if (!address)
                    return {};
                return fw::ui::image(fw::ui::ImageSource(*address), fw::ui::ImageFit{fw::ui::ImageKind::Artwork, size})
                    .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover))
                    .test_id(ARTWORK_IMAGE_ID);
            }));
}

fw::ui::animation::AnimatedValue bar_artwork_opacity() {
    return shared_artwork().opacity;
}
fw::ui::ElementRef bar_artwork_ref() {
    return shared_artwork().reference;
}

Element track_button(const WindowSizeFlags& flags) {
    // Copies of the memo handles, so the lambdas below do not refer to the caller's flags after
    // this call returns.
    const reactive::Memo<bool> narrow = flags.narrow;
    const reactive::Memo<bool> wide = flags.wide;

    // The reference and the opacity sit on this outer box and not on the tile, because the tile is
    // rebuilt each time the narrow flag flips and would lose them.
    Element holder =
        fw::ui::box(style().shrink(0))
            .test_id(ARTWORK_HOLDER_ID)
            .ref(bar_artwork_ref())
            .animated(fw::ui::AnimatedProperty::Opacity, bar_artwork_opacity())
            .child(fw::ui::reactive_child<bool>(
                [narrow] { return narrow.get(); },
                [](const bool& is_narrow) { return fw::ui::Built(bar_artwork_tile(artwork_tile_size(is_narrow))); }));
    // Zero basis and zero minimum width let the lines take what the artwork leaves and shrink
    // below their text's natural width, so a long title does not push the button wider.
    Element lines = fw::ui::box(style().grow(1).shrink(1).basis(fw::ui::px(0)).min_width(0).gap(LINES_GAP_PX))
                        .child(fw::ui::text([] { return track_title_text(); })
                                   .style(style().font_size(TITLE_SIZE_PX).font_weight(600).one_line())
                                   .test_id(BAR_TITLE_ID))
                        .child(fw::ui::text([] { return track_subtitle_text(); })
                                   .style(style().font_size(SUBTITLE_SIZE_PX).one_line().colour([] {
                                       return ColourValue(subtitle_color());
                                   }))
                                   .test_id(BAR_SUBTITLE_ID));

    Element button = fw::ui::box(style()
                                     .row()
                                     .items_center()
                                     .gap(BUTTON_GAP_PX)
                                     .width([wide] { return fw::ui::Len(bar_side_width(wide.get())); })
                                     .grow(1)
                                     .shrink(1)
                                     .basis(fw::ui::px(0))
                                     .min_width(0)
                                     .padding(BUTTON_PADDING_PX)
                                     .radius(fw::ui::RadiusValue::theme("radius-sm", 8))
                                     .cursor(fw::ui::Cursor::Pointer)
                                     .transition(kit::entrance_transition("background-color", 180.0f))
                                     .hover(style().background([] { return ColourValue(kit::theme_hover_color()); }))
                                     .disabled(style().background(fw::ui::TRANSPARENT).cursor(fw::ui::Cursor::Default)))
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .label(fw::i18n::tr("player.open_now_playing"))
                         .disabled([] { return bar_has_no_track(); })
                         .test_id(TRACK_BUTTON_ID)
                         .child(holder)
                         .child(lines);
    // A disabled control takes no press: nothing is current, so there is nothing to show.
    return kit::on_press(button, [] {
        // Tested again at the moment of the press, and untracked, since a press needs the present
        // answer and no subscription.
        if (!reactive::untrack([] { return bar_has_no_track(); }))
            open_now_playing();
    });
}

}  // namespace tolvex::pages
