/*
 * Builds the virtual list of stations with its rows and heart buttons, and turns a press on a row
 * into playback of the whole list. A row holds no fixed station: it looks one up through memos
 * from the shared list and its slot's position, so its content changes when either does. A press
 * goes to play_station_list, which selects the station, may move the map, tells the radio store
 * about the list and then hands the tracks to the player. Rows and the station card both judge
 * what is current by current_station_uuid, so they agree.
 */
#include "pages/radio/station_rows.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/lists/virtual_list.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "kit/toast/toast_host.h"
#include "library/unicode_text.h"
#include "pages/radio/map_motion.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "radio/radio_store.h"
#include "radio/station_tracks.h"

#include <algorithm>
#include <chrono>
#include <functional>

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

constexpr float TILE_PX = 40.0f;
// Only the first 12 positions animate in. Their delays run from 0 to 11 * 40 = 440 ms, so with a
// 360 ms entrance the last one settles after 800 ms.
constexpr std::size_t STAGGERED_ROWS = 12;
constexpr std::chrono::milliseconds ROW_STAGGER{40};
constexpr const char* SUBTITLE_SEPARATOR = " \u00B7 ";
constexpr float HEART_PRESSED_SCALE = 0.9f;

fw::ui::LinearGradient station_tile_gradient() {
    return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                  {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                   {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
}

// Loading is included so that the Pause icon appears as soon as a station is started, not only
// once it sounds. A paused station is still current but not playing.
bool is_playing_status(player::PlaybackStatus status) {
    return status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading;
}

// Three layers: the gradient with the note, the artwork when there is one, and on top a scrim with
// the play or pause icon. The scrim shows on the current row, or while the pointer is over the
// row, which is the hover group that group_hover answers to.
Element favicon_tile(rx::Memo<std::optional<radio::Station>> station, rx::Memo<bool> current, rx::Memo<bool> playing) {
    // Empty both for a station without artwork and for a slot without a station; either way the
    // note shows.
    const auto artwork = rx::create_memo([station]() -> std::optional<std::string> {
        return station.get() ? radio::station_artwork(*station.get()) : std::nullopt;
    });
    return fw::ui::box(style().size(TILE_PX, TILE_PX).shrink(0).radius(8).overflow_hidden().center().gradient([] {
               return station_tile_gradient();
           }))
        .child(kit::icon_element(kit::Icon::Music, 16.8f).style(style().colour([] {
            return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(0.85f));
        })))
        .child(fw::ui::show_when([artwork] { return artwork.get().has_value(); },
                                 [artwork] {
                                     // The source is a function, so the image follows the slot to
                                     // another station's artwork without being built again. The
                                     // fallback keeps the read valid should this run when the
                                     // artwork has just gone.
                                     return fw::ui::image([artwork] {
                                                return fw::ui::ImageSource(artwork.get().value_or(std::string()));
                                            })
                                         .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover));
                                 }))
        .child(fw::ui::box(style()
                               .absolute()
                               .inset(0)
                               .radius(8)
                               .center()
                               .background([] { return ColourValue(kit::theme_scrim_color()); })
                               .colour([] { return ColourValue(kit::theme_brand_foreground_color()); })
                               .opacity([current] { return current.get() ? 1.0f : 0.0f; })
                               .transition(kit::entrance_transition("opacity", 180))
                               .group_hover(style().opacity(1.0f)))
                   .child(fw::ui::reactive_child([playing]() -> fw::ui::Built {
                       // On a current but paused row the scrim stays visible and this shows Play.
                       return kit::icon_element(playing.get() ? kit::Icon::Pause : kit::Icon::Play, 16);
                   })));
}

Element station_row(RadioDirectoryState state, rx::Memo<radio::StationList> list, const fw::ui::VirtualRow& slot) {
    const auto position = slot.position;
    // The list can become shorter while a slot still has its old position: position 5 in a list of
    // 3 gives no station instead of a read past the end. Reading through with() copies out one
    // station, not the whole list.
    const auto station = rx::create_memo([list, position]() -> std::optional<radio::Station> {
        const std::size_t at = position.get();
        return list.with([at](const radio::StationList& all) -> std::optional<radio::Station> {
            return at < all.size() ? std::optional<radio::Station>(all[at]) : std::nullopt;
        });
    });
    // A slot without a station is never current, and neither is any row while the player holds
    // something other than a radio station.
    const auto current = rx::create_memo([station] {
        const auto uuid = current_station_uuid();
        return uuid && station.with([&](const std::optional<radio::Station>& s) { return s && s->uuid == *uuid; });
    });
    // The status is read only when the row is current, so the other rows do not depend on it.
    const auto playing =
        rx::create_memo([current] { return current.get() && is_playing_status(player::read_playback_status()); });

    // The row is 56 px high with margins of 2 px above and below, 60 px together. The virtual list
    // gives each row the fixed STATION_ROW_HEIGHT_PX, so a change to these numbers has to be kept
    // in step with it.
    Element row =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .height(56)
                        .gap(kit::SPACE_LG_PX)
                        .padding_x(8)
                        .margin_x(8)
                        .margin_y(2)
                        .radius(fw::ui::RadiusValue::theme("radius-sm", 8))
                        .cursor(fw::ui::Cursor::Pointer)
                        .background([current] { return current.get() ? ColourValue::token("accent") : ColourValue(); })
                        .transition(kit::entrance_transition("background", 120))
                        .hover(style().background([] { return ColourValue(kit::theme_hover_color()); }))
                        .focus_visible(style().outline(2, token("ring"))))
            .class_name(STATION_ROW_CLASS)
            .label([station] {
                return fw::i18n::tr("radio.play_station",
                                    {{"name", station.get() ? station.get()->name : std::string()}});
            })
            .role(fw::ui::Role::Button)
            .focusable()
            .group()
            .child(favicon_tile(station, current, playing))
            .child(
                fw::ui::box(style().flex(1, 1, Len(0)).min_width(0).gap(kit::SPACE_2XS_PX))
                    .child(fw::ui::text([station] {
                               return station.get() ? station.get()->name : std::string();
                           }).style(style().font_size(kit::TEXT_LG_PX).font_weight(600).one_line().colour([current] {
                        return ColourValue::token(current.get() ? "primary" : "foreground");
                    })))
                    .child(fw::ui::text([station] {
                               return station.get() ? station_subtitle(*station.get()) : std::string();
                           }).style(style().font_size(kit::TEXT_XS_PX).one_line().colour(token("muted-foreground")))))
            .child(fw::ui::reactive_child([station]() -> fw::ui::Built {
                // The heart button is made for one given station, so it has to be rebuilt when the
                // slot shows another. This is the only tracked read here.
                const auto shown = station.get();
                if (!shown)
                    return {};
                // Without untrack, a signal read while the button is built could rebuild it on
                // each change. Its own memo already follows the saved state.
                return rx::untrack([&] { return saved_heart_button(*shown, 30, 16); });
            }));
    // Read once without tracking: the entrance is decided when the row is built. Position 3 waits
    // 120 ms; a row first built at position 12 or later, as when scrolling, appears at once.
    const std::size_t at = position.get_untracked();
    if (at < STAGGERED_ROWS)
        kit::play_entrance(row, {.duration = 360ms, .delay = ROW_STAGGER * static_cast<int>(at), .from_y = 6.0f});
    // List and position are read at the moment of the press, so the press plays what the row shows
    // then, not what it showed when built.
    return kit::on_press(
        row, [state, list, position] { play_station_list(state, list.get_untracked(), position.get_untracked()); });
}

}  // namespace

// Gives nothing when the player has no track, when the track comes from another source, or when
// its id holds no station uuid. Inside a memo or effect the read of the current track is tracked,
// which is how rows and card follow the player.
std::optional<std::string> current_station_uuid() {
    const auto track = player::current_track();
    if (!track || track->source != radio::RADIO_SOURCE)
        return std::nullopt;
    // The source is checked first, so ids from other sources are not parsed as station ids. The
    // result is a string of its own and does not depend on the local track.
    const auto uuid = radio::station_uuid_of_track_id(track->id);
    return uuid ? std::optional<std::string>(std::string(*uuid)) : std::nullopt;
}

// Being current is not enough: a paused station is not on the air.
bool station_is_on_air(const std::string& uuid) {
    const auto current = current_station_uuid();
    return current && *current == uuid && is_playing_status(player::read_playback_status());
}

// Place "Portugal" and tags label "jazz" give "Portugal · jazz"; with one part missing the other
// stands alone, without the separator.
std::string station_subtitle(const radio::Station& station) {
    const std::string place = radio::station_country_label(
        station, radio::locale_is_portuguese() ? radio::PlaceLanguage::Portuguese : radio::PlaceLanguage::English);
    const std::string tags = radio::station_tags_label(station.tags);
    if (place.empty())
        return tags;
    if (tags.empty())
        return place;
    return place + SUBTITLE_SEPARATOR + tags;
}

void toggle_saved_with_toast(const radio::Station& station) {
    // The result is the state after the toggle, true when the station is now saved, and picks the
    // toast.
    const bool saved = radio::toggle_saved_station(station);
    if (saved)
        kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("radio.saved_toast", {{"name", station.name}}));
    else
        kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("radio.unsaved_toast", {{"name", station.name}}));
}

// The position counts within this same list. The list becomes the player's tracks, so playback can
// go on to the neighbours of the pressed station.
void play_station_list(const RadioDirectoryState& state, const radio::StationList& list, std::size_t position) {
    rx::untrack([&] {
        const auto uuid = current_station_uuid();
        // A press on the current station only toggles it: selection, map and tracks stay as they
        // are. The bounds test has to come before the element is read.
        if (uuid && position < list.size() && list[position].uuid == *uuid) {
            player::toggle_play();
            return;
        }
        if (position < list.size()) {
            state.selected.set(list[position].uuid);
            // While a search is shown the list is spread over the world: bring the station into view.
            if (!library::is_blank(state.query.get_untracked()))
                if (const auto target = radio::station_map_view(state.view.get_untracked(), list[position]))
                    fly_map_to(state, *target);
        }
        // The whole list is recorded, not just the pressed station, because all of it is handed to
        // the player, and this happens before playback starts.
        radio::remember_located_stations(list);
        radio::remember_stations(list);
        // The position is passed on unchanged, so stations_to_tracks has to give one track per
        // station in the same order; otherwise another station than the pressed one would start.
        player::play_tracks(radio::stations_to_tracks(list), position, std::nullopt);
    });
}

// Used by the rows at 30 px and by the station card at 36 px. Colour, label, selected state, icon
// and tooltip all hang on the one saved memo, so they change together. The press scale is chosen
// once, at build, from the reduced motion setting.
Element saved_heart_button(radio::Station station, float size, float icon_size) {
    const std::string uuid = station.uuid;
    const auto saved = rx::create_memo([uuid] { return radio::is_station_saved(uuid); });
    Element button =
        kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
            .style(style().size(size, size).shrink(0).padding(0).colour([saved] {
                return ColourValue::token(saved.get() ? "primary" : "muted-foreground");
            }))
            .class_name(STATION_HEART_CLASS)
            .label([saved] { return fw::i18n::tr(saved.get() ? "radio.unsave" : "radio.save"); })
            .selected([saved] { return saved.get(); })
            .child(fw::ui::reactive_child([saved, icon_size]() -> fw::ui::Built {
                return kit::icon_element(saved.get() ? kit::Icon::HeartFilled : kit::Icon::Heart, icon_size);
            }));
    button.apply(fw::ui::with_tooltip([saved] { return fw::i18n::tr(saved.get() ? "radio.unsave" : "radio.save"); }));
    // A deeper press than the kit's buttons: the heart is small.
    if (!kit::reduced_motion())
        button.style(style().pressed(style().scale(HEART_PRESSED_SCALE)));
    // The station can be moved into the handler because the memo has its own copy of the uuid and
    // nothing after this reads the parameter.
    return kit::on_press(button, [station = std::move(station)] { toggle_saved_with_toast(station); });
}

// Count, keys and rows all read the same memo, so they describe the same list. The zero minimum
// height lets the view shrink to the space it is given and scroll inside it.
Element station_list_view(RadioDirectoryState state, rx::Memo<radio::StationList> stations) {
    return fw::ui::virtual_list(
               {.count = [stations] { return stations.with([](const radio::StationList& all) { return all.size(); }); },
                .keys =
                    [stations] {
                        // One key per station, in list order. The keys come from the uuid and not
                        // the index, so a station keeps its key when the list is reordered.
                        // std::hash is only consistent within one run of the program, so these
                        // keys must not be stored.
                        return stations.with([](const radio::StationList& all) {
                            std::vector<std::uint64_t> keys;
                            keys.reserve(all.size());
                            for (const radio::Station& station : all)
                                keys.push_back(std::hash<std::string>{}(station.uuid));
                            return keys;
                        });
                    },
                .row_height = STATION_ROW_HEIGHT_PX,
                .insets = {6, 6, 6, 6},
                .row = [state,
                        stations](const fw::ui::VirtualRow& slot) { return station_row(state, stations, slot); }},
               style().flex(1, 1, Len(0)).min_height(0))
        .test_id(STATION_LIST_TEST_ID);
}

}  // namespace tolvex::pages
