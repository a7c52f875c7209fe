/*
 * Builds picture layers that fill their parent, and a framed box for callers to put things in. The
 * layer functions make the image element itself, and the child functions wrap it in a condition,
 * so the element exists only while there is an address. Whether that address may be loaded is
 * decided separately, when the image asks for its source.
 */
#include "windows/cover_layers.h"

#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "framework/ui/theme/theme_state.h"
#include "player/store/player_readers.h"

namespace tolvex::windows {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

namespace {

Style cover_style() {
    return Style().absolute().top(0).right(0).bottom(0).left(0).object_fit(fw::ui::ObjectFit::Cover);
}

// A missing address and a refused one both become an empty source, so a refused address still
// leaves an image element in place, one with nothing to load.
std::string shown_address(const std::optional<std::string>& address) {
    if (!address || !is_allowed_picture_address(*address))
        return {};
    return *address;
}

}  // namespace

fw::ui::Built artwork_layer(PictureAddress address) {
    Element layer = fw::ui::image([address] { return fw::ui::ImageSource(shown_address(address.get())); })
                        .style(cover_style())
                        .test_id("artwork-layer");
    return layer;
}

fw::ui::Child artwork_layer_child(PictureAddress address) {
    return fw::ui::show_when([address] { return address.get().has_value(); },
                             [address] { return artwork_layer(address); });
}

fw::ui::Built now_playing_backdrop_layer() {
    // Looked up whenever the image asks for its source, so the layer is not bound to the track
    // that was current when it was built.
    auto artwork = [] {
        const auto track = player::current_track();
        return track && track->artwork ? *track->artwork : std::string();
    };
    return fw::ui::image([artwork] { return fw::ui::ImageSource(shown_address(artwork())); })
        .style(cover_style().opacity(NOW_PLAYING_BACKDROP_OPACITY))
        .test_id("now-playing-backdrop");
}

fw::ui::Child now_playing_backdrop_child() {
    return fw::ui::show_when(
        [] {
            const auto track = player::current_track();
            return track && track->artwork.has_value();
        },
        [] { return now_playing_backdrop_layer(); });
}

Element card_panel() {
    return fw::ui::box(Style()
                           .radius([] {
                               // Given as a function so that the theme is asked when the style is
                               // worked out, not once when the panel is built.
                               return fw::ui::RadiusValue(
                                   fw::ui::theme_number("radius-lg").value_or(CARD_PANEL_DEFAULT_RADIUS_PX));
                           })
                           .background(fw::ui::token("card"))
                           .border_width(1)
                           .border_colour(fw::ui::token("border")));
}

}  // namespace tolvex::windows
