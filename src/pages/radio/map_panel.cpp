/*
 * Draws the radio page's world map with its controls and turns presses, hovering, drags and the
 * wheel into changes of the directory state. The handlers write the view, the country, the hovered
 * and the selected station; the canvas's draw function and the panel's small reactive parts read
 * them and follow. A drag is the exception: while it lasts it moves two pan offsets, and the view
 * takes the whole distance at its end. Hits are tested against the located stations, and for a
 * press then against the countries.
 */
#include "pages/radio/map_panel.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/canvas/qt_paint.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/motion_helpers.h"
#include "pages/radio/map_motion.h"
#include "pages/radio/station_card.h"
#include "pages/radio/station_rows.h"
#include "pages/tracks/row_actions.h"
#include "player/store/player_actions.h"
#include "radio/map_drawing.h"
#include "radio/map_hits.h"
#include "radio/map_picture.h"
#include "radio/radio_store.h"
#include "radio/station_tracks.h"
#include "radio/world_map.h"

#include <QPainter>

#include <chrono>
#include <limits>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
namespace anim = framework::ui::animation;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

// A million pixels each way, so that the bounds the pan binding asks for do not stop a drag in
// practice.
constexpr float PAN_LIMIT_PX = 1.0e6f;
// The map's controls stand 12 px inside its edges; the country chip is 30 px high.
constexpr float MAP_EDGE_PX = 12.0f;
// 12 + 30 + 8 = 50 px: the chip's top distance, its height and a gap of 8 px.
constexpr float CARD_BELOW_CHIP_PX = MAP_EDGE_PX + 30.0f + 8.0f;

// A name the theme does not define gives an opaque middle grey, so the map can still be drawn.
fw::ui::Rgba palette_colour(std::string_view name) {
    return fw::ui::theme_rgba(name).value_or(fw::ui::Rgba{0.5f, 0.5f, 0.5f, 1.0f});
}

// The colours are matched to the palette by position alone, and several names occur more than
// once, so a changed order would compile and merely paint wrong parts.
radio::MapPalette map_palette() {
    return {palette_colour("card"),      palette_colour("muted"),
            palette_colour("primary"),   palette_colour("card"),
            palette_colour("primary"),   palette_colour("muted-foreground"),
            palette_colour("brand-via"), palette_colour("brand-to"),
            palette_colour("card"),      palette_colour("muted-foreground"),
            palette_colour("foreground")};
}

// The drawing gets ids instead of stations, so asking whether a station is listed or saved is a
// lookup and not a walk through the list.
radio::UuidSet uuid_set(const radio::StationList& stations) {
    radio::UuidSet set;
    set.reserve(stations.size());
    for (const radio::Station& station : stations)
        set.insert(station.uuid);
    return set;
}

// The drawing and the painter both read the offsets through here; a value already released counts
// as no offset instead of being read.
float pan_offset(const anim::AnimatedValue& value) {
    return value.is_released() ? 0.0f : value.get();
}

// Hands over a function rather than a number, so the offset is read when it is needed and a drag
// does not require the drawing to be built again.
fw::ui::canvas::Number live_pan(std::string name, anim::AnimatedValue value) {
    return fw::ui::canvas::Number::live(std::move(name), [value] { return pan_offset(value); });
}

// The button shows an icon alone; the translated label is its only wording.
Element map_button(kit::Icon icon, const char* label_key, const char* test_id, std::function<void()> action) {
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Rounded)
                         .style(style().width(28).padding(0).shrink(0))
                         .label(fw::i18n::tr(label_key))
                         .test_id(test_id)
                         .child(kit::icon_element(icon, 14));
    return kit::on_press(button, std::move(action));
}

Element zoom_buttons(RadioDirectoryState state) {
    return fw::ui::box(style()
                           .absolute()
                           .top(12)
                           .right(12)
                           .row()
                           .gap(kit::SPACE_XS_PX)
                           .padding(4)
                           .radius(fw::ui::RadiusValue::theme("radius-md", 12))
                           .background(token("popover"))
                           .border(1, token("border")))
        .child(map_button(kit::Icon::Plus, "radio.zoom_in", RADIO_ZOOM_IN_TEST_ID, [state] { zoom_map_in(state); }))
        .child(map_button(kit::Icon::Minus, "radio.zoom_out", RADIO_ZOOM_OUT_TEST_ID, [state] { zoom_map_out(state); }))
        .child(map_button(kit::Icon::Globe, "radio.whole_world", RADIO_WHOLE_WORLD_TEST_ID,
                          [state] { show_whole_world(state); }));
}

// The whole chip is one button that leaves the country; the cross at its end is just an icon,
// without a press of its own.
Element country_chip(RadioDirectoryState state) {
    Element chip = fw::ui::box(style()
                                   .absolute()
                                   .top(12)
                                   .left(12)
                                   .row()
                                   .items_center()
                                   .gap(kit::SPACE_SM_PX)
                                   .height(30)
                                   .padding_left(12)
                                   .padding_right(8)
                                   .pill()
                                   .background(token("popover"))
                                   .border(1, token("border"))
                                   .shadow_preset("md")
                                   .cursor(fw::ui::Cursor::Pointer)
                                   .hover(style().background(token("accent")))
                                   .pressed(style().scale(0.96f)))
                       .label(fw::i18n::tr("radio.leave_country"))
                       .role(fw::ui::Role::Button)
                       .test_id(RADIO_COUNTRY_CHIP_TEST_ID)
                       .child(kit::icon_element(kit::Icon::Globe, 14).style(style().colour(token("primary"))))
                       .child(fw::ui::text([state] {
                                  // Read inside a function so the name changes when another
                                  // country is chosen while the chip stays up.
                                  return country_chip_label(state.country.get());
                              }).style(style().font_size(kit::TEXT_SM_PX).font_weight(600).one_line()))
                       .child(kit::icon_element(kit::Icon::Close, 13).style(style().colour(token("muted-foreground"))));
    kit::play_entrance(chip, {.duration = 240ms, .from_scale = 0.94f});
    return kit::on_press(chip, [state] { select_country(state, std::nullopt); });
}

// Placed absolutely in the lower left corner, so it lies over the map and takes no room from it.
Element map_loading_view() {
    Element notice = fw::ui::box(style()
                                     .absolute()
                                     .left(12)
                                     .bottom(12)
                                     .row()
                                     .items_center()
                                     .gap(kit::SPACE_MD_PX)
                                     .height(28)
                                     .padding_x(12)
                                     .pill()
                                     .background(token("popover"))
                                     .border(1, token("border")))
                         .test_id(RADIO_MAP_LOADING_TEST_ID)
                         .child(kit::loading_indicator(12))
                         .child(kit::text_element(fw::i18n::tr("radio.loading_map"))
                                    .style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground"))));
    kit::play_entrance(notice, {.duration = 240ms, .from_y = 4.0f});
    return notice;
}

Element map_canvas(RadioDirectoryState state, rx::Memo<radio::UuidSet> listed, rx::Memo<radio::UuidSet> saved,
                   rx::Memo<bool> narrowed) {
    const radio::RadioStore store = radio::radio_store();
    const anim::AnimatedValue pan_x = anim::create_animated_value(0.0f);
    const anim::AnimatedValue pan_y = anim::create_animated_value(0.0f);
    const auto dragging = rx::create_signal(false);
    // What is read here with get or with decides when the map is drawn again: the view, the
    // country, the hovered, selected and playing stations, the filter and the station tables. The
    // pan offsets are passed on as live numbers and not read here.
    auto draw = [state, store, listed, saved, narrowed, pan_x, pan_y] {
        radio::MapPaintInput input;
        input.view = state.view.get();
        input.country = state.country.get();
        input.hovered = state.hovered.get();
        input.selected = state.selected.get();
        input.playing = current_station_uuid();
        input.filter_active = narrowed.get();
        input.map = &radio::world_map();
        input.portuguese = radio::locale_is_portuguese();
        input.pan_x = live_pan("pan_x", pan_x);
        input.pan_y = live_pan("pan_y", pan_y);
        input.palette = map_palette();
        const auto countries = store.countries.get();
        // Points into the local copy `countries`, which lives until this function returns; before
        // the counts are loaded the drawing gets null.
        input.counts = countries.is_loaded() ? &*countries.value : nullptr;
        // The sets and the table are lent, not copied: their addresses hold inside these nested
        // callbacks, so the drawing has to be made in the innermost one.
        return listed.with([&](const radio::UuidSet& listed_set) {
            input.listed_uuids = &listed_set;
            return saved.with([&](const radio::UuidSet& saved_set) {
                input.saved_uuids = &saved_set;
                return store.located.with([&](const radio::StationTable& located) {
                    input.located = &located;
                    return radio::draw_world_map(input);
                });
            });
        });
    };
    // Painted from a kept picture, so a drag only moves an image.
    auto picture = std::make_shared<radio::MapPicture>();
    auto paint = [picture, pan_x, pan_y](const fw::ui::canvas::CanvasView& view, QPainter& painter,
                                         const QSizeF& size) {
        // Painting reads signals and theme colours but must not subscribe to them; the draw
        // function is the place that reacts to changes.
        rx::untrack([&] {
            // The offset of the running drag is given to the kept picture separately, together
            // with the map's background colour.
            const QPointF pan(pan_offset(pan_x), pan_offset(pan_y));
            const QColor background = fw::ui::canvas::to_qcolor(radio::map_colour(map_palette().map_background));
            picture->paint(view.drawing(), painter, size, pan, background);
        });
    };
    // The canvas fills the panel and reports its size to set_map_viewport, which gives the view
    // its width; until then flights jump. The two cursor conditions do not compete: a drag clears
    // the hovered station when it starts, and on_map_hover sets none while it lasts.
    Element canvas =
        fw::ui::canvas_element(
            std::move(draw),
            {.on_size = [state](fw::ui::layout::Size size) { set_map_viewport(state, size.width, size.height); },
             .painter = std::move(paint)})
            .style(
                style()
                    .absolute()
                    .inset(0)
                    .cursor(fw::ui::Cursor::Grab)
                    .when([state] { return state.hovered.get().has_value(); }, style().cursor(fw::ui::Cursor::Pointer))
                    .when([dragging] { return dragging.get(); }, style().cursor(fw::ui::Cursor::Grabbing)))
            .label(fw::i18n::tr("radio.map_label"))
            .test_id(RADIO_MAP_TEST_ID);
    canvas.apply(fw::ui::on_press([state](const fw::ui::PressEvent& event) { on_map_press(state, event.x, event.y); }));
    canvas.apply(fw::ui::on_pan({.start =
                                     [state, dragging](const fw::ui::PanEvent&) {
                                         // The flight is stopped first, since its next frame would
                                         // otherwise move the view beneath the drag.
                                         stop_map_flight(state);
                                         rx::batch([&] {
                                             dragging.set(true);
                                             state.hovered.set(std::nullopt);
                                         });
                                     },
                                 .end =
                                     [state, dragging, pan_x, pan_y](const fw::ui::PanEvent& event) {
                                         // The view takes over the dragged distance and the
                                         // offsets return to zero in one batch. For a drag of 80
                                         // px, writing them apart could show the map at 160 px or
                                         // back at 0 for a moment.
                                         rx::batch([&] {
                                             dragging.set(false);
                                             state.view.set(radio::pan_map_view(
                                                 state.view.get_untracked(), event.translation_x, event.translation_y));
                                             pan_x.set(0.0f);
                                             pan_y.set(0.0f);
                                         });
                                     }}));
    // The bindings move the offsets during the drag while state.view stays as it was, so the
    // settle effect sees one change per drag instead of one per pointer move.
    canvas.apply(fw::ui::bind_pan(fw::ui::PanAxis::Horizontal, pan_x, -PAN_LIMIT_PX, PAN_LIMIT_PX));
    canvas.apply(fw::ui::bind_pan(fw::ui::PanAxis::Vertical, pan_y, -PAN_LIMIT_PX, PAN_LIMIT_PX));
    canvas.on<fw::ui::WheelEvent>([state](const fw::ui::WheelEvent& event) {
        // As with a drag, a running flight has to end before the wheel writes the view, or the two
        // would pull against each other. The wheel's result is set directly, without a flight.
        stop_map_flight(state);
        // A mode other than Lines is taken as pixels.
        const radio::MapWheel wheel{
            event.mode == fw::ui::WheelEvent::Mode::Lines ? radio::WheelUnit::Lines : radio::WheelUnit::Pixels,
            event.dx,
            event.dy,
            event.x,
            event.y,
            event.fine};
        state.view.set(radio::wheel_map_view(state.view.get_untracked(), wheel));
    });
    canvas.on<fw::ui::HoverEvent>([state, dragging](const fw::ui::HoverEvent& event) {
        // Leaving the canvas clears the hovered station even during a drag; other hover events go
        // to the hit test.
        if (!event.entered)
            state.hovered.set(std::nullopt);
        else
            on_map_hover(state, dragging.get_untracked(), event.x, event.y);
    });
    return canvas;
}

}  // namespace

// Stations are tried before countries because they lie on top of them. A station is selected and
// played, or toggled when it is already the current one; a country is chosen; a press on neither
// leaves the country. Everything runs untracked, so a caller that is itself reactive does not come
// to depend on these reads.
void on_map_press(const RadioDirectoryState& state, float x, float y) {
    rx::untrack([&] {
        const radio::MapView view = state.view.get();
        const radio::RadioStore store = radio::radio_store();
        const auto hit = store.located.with(
            [&](const radio::StationTable& located) { return radio::station_at_point(located, view, x, y); });
        if (hit) {
            // Selected before the check for the current station, so the card opens also when the
            // press just pauses or resumes.
            state.selected.set(hit->uuid);
            const auto current = current_station_uuid();
            // Starting the track anew would interrupt the station that is already current, so its
            // press toggles playback and ends here.
            if (current && *current == hit->uuid) {
                player::toggle_play();
                return;
            }
            // The station is remembered before its track is played; the list of one is there
            // because both calls are given a list.
            const radio::StationList one{*hit};
            radio::remember_located_stations(one);
            radio::remember_stations(one);
            tracks::play_track_now(radio::station_to_track(*hit));
            return;
        }
        const radio::MapCountry* country = radio::country_at_point(radio::world_map(), view, x, y);
        if (!country) {
            select_country(state, std::nullopt);
            return;
        }
        const auto selected = state.country.get();
        // The country already chosen and one coded "--" are left alone: the present choice and the
        // query both stay as they are.
        if ((selected && *selected == country->code) || country->code == "--")
            return;
        // The query is emptied before the country is chosen, so that an earlier text does not go
        // on narrowing the new country's stations.
        state.query.set(std::string());
        select_country(state, country->code);
    });
}

void on_map_hover(const RadioDirectoryState& state, bool dragging, float x, float y) {
    // During a drag the picture has moved but state.view has not, so a hit test would find
    // stations away from where they are shown.
    if (dragging)
        return;
    rx::untrack([&] {
        const radio::MapView view = state.view.get();
        const auto hit = radio::radio_store().located.with(
            [&](const radio::StationTable& located) { return radio::station_at_point(located, view, x, y); });
        std::optional<std::string> uuid;
        if (hit)
            uuid = hit->uuid;
        // Written only when the station differs: the draw function reads `hovered`, and pointer
        // moves within one station should not have the map drawn again.
        if (uuid != state.hovered.get())
            state.hovered.set(std::move(uuid));
    });
}

// Looks for the station among the saved ones first, then in the seen table, then in the located
// one; the first match wins, so a saved entry goes before a copy of the same station elsewhere.
// Without an id, or when none of the three holds it, the result is empty and the panel shows no
// card.
std::optional<radio::Station> selected_map_station(const std::optional<std::string>& uuid) {
    if (!uuid)
        return std::nullopt;
    const radio::RadioStore store = radio::radio_store();
    const auto from_saved = store.saved.with([&](const radio::StationList& saved) -> std::optional<radio::Station> {
        for (const radio::Station& station : saved)
            if (station.uuid == *uuid)
                return station;
        return std::nullopt;
    });
    if (from_saved)
        return from_saved;
    // Shared by the two tables, which are keyed by id; the saved stations are a list and need the
    // walk above.
    const auto in_table = [&](const radio::StationTable& table) -> std::optional<radio::Station> {
        const auto found = table.find(*uuid);
        if (found == table.end())
            return std::nullopt;
        return found->second;
    };
    if (auto from_seen = store.seen.with(in_table))
        return from_seen;
    return store.located.with(in_table);
}

// Without a code the text is empty. A code the map does not know is shown as it is, so "XX" would
// give "XX"; otherwise the name is in Portuguese or the map's other form, depending on the locale.
std::string country_chip_label(const std::optional<std::string>& code) {
    if (!code)
        return {};
    const radio::MapCountry* country = radio::find_map_country(*code);
    if (!country)
        return *code;
    return radio::map_country_name(*country, radio::locale_is_portuguese());
}

// Puts the layers together: the canvas comes first and fills the panel, and the buttons, the chip,
// the loading notice and the card follow as children placed over it.
Element radio_map_panel(RadioDirectoryState state, rx::Memo<radio::StationList> shown, rx::Memo<bool> narrowed) {
    const radio::RadioStore store = radio::radio_store();
    // The id sets are memos outside the draw function, so panning or zooming reuses them instead
    // of building them again for each drawing.
    const auto listed = rx::create_memo([shown] { return shown.with(uuid_set); });
    const auto saved = rx::create_memo([store] { return store.saved.with(uuid_set); });
    // Follows the stores as well as the selection: a selected id not found at first gets its card
    // once a store holds the station.
    const auto selected_station = rx::create_memo([state] { return selected_map_station(state.selected.get()); });
    const auto loading = rx::create_memo(
        [store] { return store.map_stations.with([](const radio::MapStationsState& s) { return s.is_loading(); }); });

    Element panel =
        fw::ui::box(style()
                        .flex(1, 1, Len(0))
                        .min_width(0)
                        .min_height(0)
                        .border(1, token("border"))
                        .radius(fw::ui::RadiusValue::theme("radius-lg", 18))
                        .overflow_hidden()
                        .background(token("card")))
            .child(map_canvas(state, listed, saved, narrowed))
            .child(zoom_buttons(state))
            .child(fw::ui::show_when([state] { return state.country.get().has_value(); },
                                     [state] { return country_chip(state); }))
            .child(fw::ui::show_when([loading] { return loading.get(); }, [] { return map_loading_view(); }))
            // The card stands along the top edge, under the country chip when there is one: along the
            // bottom edge, the toasts its own heart brings would cover it.
            .child(fw::ui::box(style()
                                   .absolute()
                                   .left(12)
                                   .top([state] {
                                       // 50 px under the chip, 12 px without it; being a function,
                                       // it moves the card when a country is chosen or left.
                                       return Len(state.country.get().has_value() ? CARD_BELOW_CHIP_PX : MAP_EDGE_PX);
                                   })
                                   .right(64)
                                   .pointer_events(fw::ui::PointerEvents::BoxNone))
                       .child(fw::ui::reactive_child([state, selected_station]() -> fw::ui::Built {
                           const auto station = selected_station.get();
                           if (!station)
                               return {};
                           // Built untracked, so what the card reads while it is made does not
                           // rebuild it; a change of the selected station does. The card receives
                           // the selection signal itself, not just its value.
                           return rx::untrack([&] { return station_card(*station, state.selected); });
                       })));
    kit::play_entrance(panel, {.duration = 500ms, .from_scale = 0.98f});
    return panel;
}

}  // namespace tolvex::pages
