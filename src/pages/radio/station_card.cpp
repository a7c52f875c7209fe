/*
 * Builds the floating card for one station and starts or pauses that station. The card works on
 * its own copy of the station, so name, details and art stay as they were when it was built, while
 * the live badge, the heart and the play icon follow the player and the saved stations through
 * memos. The play button goes through play_or_pause_station, which toggles the player when the
 * station is already current and otherwise tells the radio store about it before starting its
 * track. Closing only writes to the selection signal passed in.
 */
#include "pages/radio/station_card.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "pages/radio/station_rows.h"
#include "pages/tracks/row_actions.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "radio/radio_store.h"
#include "radio/station_tracks.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

constexpr const char* DETAILS_SEPARATOR = " \u00B7 ";
// The note icon is sized from this, 44 * 0.42 = 18.48 px, so both change together.
constexpr float ART_PX = 44.0f;

// Called from inside style functions, so the theme's colours are read when the style is evaluated
// and not captured once at build.
fw::ui::LinearGradient card_brand_gradient() {
    return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                  {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                   {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
}

// Codec "MP3" with bitrate 128 gives "MP3 · 128 kbps". A bitrate of 0 counts as unknown and leaves
// "MP3"; an empty codec leaves "128 kbps". With neither, the result is empty, which
// station_card_details relies on to drop its separator.
std::string format_text(const radio::Station& station) {
    if (!station.codec.empty() && station.bitrate != 0)
        return station.codec + DETAILS_SEPARATOR + std::to_string(station.bitrate) + " kbps";
    if (station.bitrate != 0)
        return std::to_string(station.bitrate) + " kbps";
    return station.codec;
}

// The gradient and the note are the fallback: the artwork is an absolute child laid over them, so
// a station without artwork still shows a filled square. The clipped overflow keeps the image
// inside the rounded corners.
Element card_art(const radio::Station& station) {
    Element art = fw::ui::box(style().size(ART_PX, ART_PX).shrink(0).radius(9).overflow_hidden().center().gradient([] {
                      return card_brand_gradient();
                  })).child(kit::icon_element(kit::Icon::Music, ART_PX * 0.42f).style(style().colour([] {
        return ColourValue(kit::theme_brand_foreground_color());
    })));
    if (const auto artwork = radio::station_artwork(station))
        art.child(fw::ui::image(fw::ui::ImageSource(*artwork))
                      .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover)));
    return art;
}

Element card_play_button(const radio::Station& station) {
    const std::string uuid = station.uuid;
    // Loading counts as playing, so the icon turns to Pause before the stream has started. Both
    // player values are read before the comparison, so the memo depends on the status even while
    // another station is current.
    const auto pausing = rx::create_memo([uuid] {
        const auto current = current_station_uuid();
        const auto status = player::read_playback_status();
        return current && *current == uuid &&
               (status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading);
    });
    Element button = fw::ui::box(style()
                                     .size(40, 40)
                                     .shrink(0)
                                     .pill()
                                     .center()
                                     .gradient([] { return card_brand_gradient(); })
                                     .colour([] { return ColourValue(kit::theme_brand_foreground_color()); })
                                     .shadow_preset("md")
                                     .cursor(fw::ui::Cursor::Pointer)
                                     .transition(kit::entrance_transition("scale", 180))
                                     .hover(style().scale(1.05f))
                                     .pressed(style().scale(0.94f))
                                     .focus_visible(style().outline(2, token("ring"), 2)))
                         .role(fw::ui::Role::Button)
                         .focusable()
                         .label(fw::i18n::tr("radio.play_station", {{"name", station.name}}))
                         .test_id(STATION_CARD_PLAY_TEST_ID)
                         .child(fw::ui::reactive_child([pausing]() -> fw::ui::Built {
                             // Only the icon is rebuilt when pausing changes; the button around it
                             // stays in place.
                             return kit::icon_element(pausing.get() ? kit::Icon::Pause : kit::Icon::Play, 17);
                         }));
    // The handler keeps its own copy of the station, because the reference passed in need not
    // outlive the building of the card.
    return kit::on_press(button, [station] { play_or_pause_station(station); });
}

}  // namespace

// Place "Portugal" and format "MP3 · 128 kbps" give "Portugal · MP3 · 128 kbps". When both are
// empty the first test returns the empty format.
std::string station_card_details(const radio::Station& station) {
    const std::string place = radio::station_country_label(
        station, radio::locale_is_portuguese() ? radio::PlaceLanguage::Portuguese : radio::PlaceLanguage::English);
    const std::string format = format_text(station);
    if (place.empty())
        return format;
    if (format.empty())
        return place;
    return place + DETAILS_SEPARATOR + format;
}

void play_or_pause_station(const radio::Station& station) {
    // Untracked, so that a caller running inside a memo or effect does not come to depend on the
    // player's current track.
    rx::untrack([&] {
        const auto current = current_station_uuid();
        // For the current station this returns before the store and the queue are touched: a pause
        // or resume changes nothing else.
        if (current && *current == station.uuid) {
            player::toggle_play();
            return;
        }
        // The store takes lists, hence a list of one. Both calls come before the track is played,
        // so whatever reacts to the new track runs after the store has received the station.
        const radio::StationList one{station};
        radio::remember_located_stations(one);
        radio::remember_stations(one);
        tracks::play_track_now(radio::station_to_track(station));
    });
}

// Text and background use the same theme colour, the background at 0.14 of its alpha. Aligning to
// the start keeps the pill as wide as its text instead of stretching over the card's text column.
Element radio_live_badge() {
    return fw::ui::box(
               style()
                   .row()
                   .items_center()
                   .height(20)
                   .padding_x(8)
                   .pill()
                   .align_self(fw::ui::layout::Align::FlexStart)
                   .colour([] { return ColourValue(kit::theme_destructive_color()); })
                   .background([] { return ColourValue(kit::theme_destructive_color().with_alpha_factor(0.14f)); }))
        .test_id(RADIO_LIVE_BADGE_TEST_ID)
        .child(kit::text_element(fw::i18n::tr("radio.live"))
                   .style(style().font_size(kit::TEXT_2XS_PX).font_weight(600).line_clamp(1)));
}

Element station_card(radio::Station station, rx::Signal<std::optional<std::string>> selected) {
    const std::string uuid = station.uuid;
    const auto live = rx::create_memo([uuid] { return station_is_on_air(uuid); });
    // The button shows only an icon, so the label is what gives it a name.
    Element close = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Rounded)
                        .style(style().width(28).padding(0).shrink(0))
                        .label(fw::i18n::tr("common.close"))
                        .test_id(STATION_CARD_CLOSE_TEST_ID)
                        .child(kit::icon_element(kit::Icon::Close, 14));
    // The text column may shrink below the width of its text (min_width 0), so a long name is cut
    // to one line. The art, heart, play and close keep their widths, 44 + 36 + 40 + 28 = 148 px,
    // and the text gets what remains after the gaps and padding.
    Element card =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .padding(12)
                        .gap(kit::SPACE_LG_PX)
                        .max_width(420)
                        .background(token("popover"))
                        .radius(fw::ui::RadiusValue::theme("radius-lg", 18))
                        .border(1, token("border"))
                        .shadow_preset("xl"))
            .test_id(STATION_CARD_TEST_ID)
            .on<fw::ui::PointerEvent>([](const fw::ui::PointerEvent&) {})
            .child(card_art(station))
            .child(
                // The name, the details and the live badge: three lines in the card's art's height.
                fw::ui::box(style().flex(1, 1, Len(0)).min_width(0).gap(3))
                    .child(kit::text_element(station.name)
                               .style(style().font_size(kit::TEXT_XL_PX).font_weight(600).one_line()))
                    .child(kit::text_element(station_card_details(station))
                               .style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground")).one_line())
                               .test_id(STATION_CARD_DETAILS_TEST_ID))
                    .child(fw::ui::show_when([live] { return live.get(); }, [] { return radio_live_badge(); })))
            .child(saved_heart_button(station, 36, 18))
            .child(card_play_button(station))
            .child(kit::on_press(close, [selected] { selected.set(std::nullopt); }));
    kit::play_entrance(card, {.duration = 360ms, .from_y = 8.0f});
    return card;
}

}  // namespace tolvex::pages
