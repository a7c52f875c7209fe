/*
 * Sets up the deck page: creates its signals, starts the frame loop and stacks the drawing, the
 * pointer layer and the controls on one stage. The moving canvas reports its size, the geometry
 * memo turns that into the deck's measures, and the drawings, the handlers and the controls work
 * from them. One DeckState signal is shared by the frame loop, the pointer handlers, the canvases
 * and the controls. The signals must exist before the loop and the layers that copy their handles.
 */
#include "pages/dj/dj_page.h"

#include "deck/deck_params.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/events.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/picture_address.h"
#include "pages/dj/deck_hand.h"
#include "pages/visuals/artwork_probe.h"
#include "pages/visuals/audio_levels_ticker.h"
#include "pages/visuals/brand_colours.h"
#include "pages/visuals/canvas_effects.h"
#include "player/store/player_readers.h"
#include "shell/page_frame.h"
#include "shell/window_controls.h"

#include <chrono>

namespace tolvex::pages::dj {

namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using namespace std::chrono_literals;

// The header is 120 px high, so the stage starts 12 px below it; the stage is placed absolutely
// and does not move by itself if that height changes.
constexpr float STAGE_TOP_PX = 132.0f;
// Stands in when the theme gives no number for the extra large radius.
constexpr float DEFAULT_RADIUS_XL_PX = 24.0f;

// The converted channels, alpha included, run to 255, while the interface takes 0 to 1: 51 becomes
// 0.2.
fw::ui::Rgba ui_colour(visuals::Hsla colour) {
    const auto c = visuals::hsla_to_rgba(colour);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// The two colours of the stage, the same in both appearances.
fw::ui::ThemeColor dj_shade_brand() {
    return fw::ui::ThemeColor::same(ui_colour(visuals::brand_gradient_colour(0.0f, 0.25f, 0.1f, 1.0f)));
}
// A lightness of 0.03 keeps the lower end just above pure black.
fw::ui::ThemeColor dj_shade_black() {
    return fw::ui::ThemeColor::same(ui_colour({0.0f, 0.0f, 0.03f, 1.0f}));
}

// The caption and both conditions are passed as functions, so the header follows the current item
// without being rebuilt. At most one of the two notices shows, since their conditions exclude each
// other.
Element page_header(const SupportMemo& support) {
    Element titles = shell::page_titles(
                         tr("nav.dj"), [] { return deck_caption(); }, shell::SubtitleLines::One)
                         .style(style().flex(1, 1, Len(0)));
    // The notes may shrink while the titles take the remaining width, so a narrow window squeezes
    // both instead of pushing the notice out of the row.
    Element notes = fw::ui::box(style().shrink(1));
    notes.child(fw::ui::show_when([] { return current_is_radio(); }, [] { return deck_radio_notice(); }));
    notes.child(
        fw::ui::show_when([support] { return deck_is_limited(support); }, [] { return deck_limited_notice(); }));
    return fw::ui::box(style()
                           .row()
                           .height(120)
                           .padding_top(28)
                           .padding_x(shell::page_gutter)
                           // The notices sit under the window's title strip: they keep clear of its controls.
                           .padding_right(shell::WINDOW_CONTROLS_WIDTH_PX + 8.0f)
                           .align_items(fw::ui::layout::Align::FlexEnd)
                           .gap(kit::SPACE_XL_PX)
                           .shrink(0))
        .child(titles)
        .child(notes);
}

// The deck's still part under its moving part: each canvas keeps its picture, so the still one is
// replayed only when its own drawing changes.
Element deck_still_canvas(const DeckHands& hands, const visuals::FrameSignal& frame) {
    // Copies the signal handles, because the drawing runs again long after the hands reference has
    // ended. The frame is handed over although the still part does not read it.
    const auto draw = [geometry = hands.geometry, state = hands.state, frame] {
        fw::ui::canvas::Canvas2D canvas;
        paint_deck(canvas, geometry, state, frame, DeckPart::Still);
        return canvas.finish();
    };
    // Both canvases let pointer events pass, so a press reaches the pointer layer and not a
    // picture.
    return fw::ui::canvas_element(draw, {.loader = kit::load_allowed_picture})
        .style(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::None))
        .test_id(DJ_STILL_CANVAS_TEST_ID);
}

// Draws the moving part and also measures the stage. Both canvases fill the stage, so one report
// of the size serves them both.
Element deck_canvas(const DeckHands& hands, const visuals::FrameSignal& frame,
                    const rx::Signal<visuals::StageSize>& size) {
    const auto draw = [geometry = hands.geometry, state = hands.state, frame] {
        fw::ui::canvas::Canvas2D canvas;
        paint_deck(canvas, geometry, state, frame, DeckPart::Moving);
        return canvas.finish();
    };
    return fw::ui::canvas_element(draw, {.loader = kit::load_allowed_picture,
                                         .on_size =
                                             [size](fw::ui::layout::Size s) {
                                                 // This starts the chain to the geometry memo: a
                                                 // resize sets the size, the memo works out new
                                                 // measures, and the drawings and the controls
                                                 // follow.
                                                 size.set({s.width, s.height});
                                             }})
        .style(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::None))
        .test_id(DJ_CANVAS_TEST_ID);
}

// The layer fills the stage just as the canvases do, so its event coordinates can be compared
// directly with the needle and the record's centre.
Element pointer_layer(const DeckHands& hands) {
    Element layer = fw::ui::box(style().absolute().inset(0)).test_id(DJ_POINTER_LAYER_TEST_ID);
    layer.on<fw::ui::PointerEvent>([hands](const fw::ui::PointerEvent& e) {
        const DeckPointer pointer{e.x, e.y, e.time_ms};
        switch (e.phase) {
            case fw::ui::PointerEvent::Phase::Down:
                press_deck(hands, pointer);
                break;
            case fw::ui::PointerEvent::Phase::Move:
                scratch_drag(hands, pointer);
                break;
            case fw::ui::PointerEvent::Phase::Up:
            // A cancelled pointer ends the drag like a release; otherwise the arm or the record
            // would stay held with no pointer on it. A cancelled arm over the record therefore
            // drops the needle too.
            case fw::ui::PointerEvent::Phase::Cancel:
                release_deck(hands);
                break;
        }
    });
    return layer;
}

}  // namespace

Element dj_page_view() {
    const visuals::FrameSignal frame = visuals::start_audio_levels_ticker();
    // Zero until the canvas has been laid out, so the geometry is first worked out for an empty
    // stage and must cope with that.
    const auto size = rx::create_signal(visuals::StageSize{0.0f, 0.0f});
    const deck::GeometryMemo geometry =
        rx::create_memo([size] { return deck::deck_geometry_for(size.get().first, size.get().second); });
    // The playback status only seeds the state; the untracked read keeps a later play or pause
    // from building the page again. AlwaysChanged makes each set notify its readers without a
    // comparison with the old value.
    const deck::DeckSignal state =
        rx::create_signal(deck::initial_deck_state(rx::untrack([] { return player::read_playback_status(); })),
                          rx::Compare::AlwaysChanged);
    deck::run_deck_frames({fw::tasks::clock().framework_ms(), geometry, state});
    // Undoes the deck's hold on the output when the page's owner is cleaned up, so it must be
    // registered while the page is being built.
    rx::on_cleanup([] { deck::restore_deck_output(); });
    const SupportMemo support = rx::create_memo([] { return deck::deck_support(); });
    const auto drag = rx::create_signal(DeckDrag::None);
    // Holds handles and not copies of the values: the layers that take it by value still share the
    // same state and drag.
    const DeckHands hands{geometry, state, drag};

    Element stage =
        fw::ui::box(
            style()
                .absolute()
                .top(STAGE_TOP_PX)
                .left(shell::page_gutter)
                .right(shell::page_gutter)
                .bottom(shell::page_gutter)
                .radius([] {
                    return fw::ui::RadiusValue(fw::ui::theme_number("radius-xl").value_or(DEFAULT_RADIUS_XL_PX));
                })
                .overflow_hidden()
                .gradient([] {
                    // Brand shade at the top, near black at the bottom.
                    return fw::ui::LinearGradient{fw::ui::GradientDirection::angle(180.0f),
                                                  {{dj_shade_brand(), std::nullopt}, {dj_shade_black(), std::nullopt}}};
                }))
            .test_id(DJ_STAGE_TEST_ID);
    stage.child(visuals::artwork_probe_view());
    // Later children lie above earlier ones: the still drawing, the moving one, the pointer layer,
    // then the controls. With the pointer layer last, it would take the presses meant for buttons
    // and knobs.
    stage.child(deck_still_canvas(hands, frame));
    stage.child(deck_canvas(hands, frame, size));
    stage.child(pointer_layer(hands));
    // The controls are rebuilt for each new geometry, since their sizes are fixed when built.
    // Filter, echo, pitch and speed survive this because they live in the state signal and not in
    // the elements.
    stage.child(fw::ui::reactive_child<deck::DeckGeometry>(
        [geometry] { return geometry.get(); },
        [state, support](const deck::DeckGeometry& g) -> fw::ui::Built { return dj_page_body(g, state, support); }));
    kit::play_entrance(stage, {.duration = 500ms, .from_scale = 0.97f});
    // The zero minimum height lets the page shrink with a low window. The stage is placed against
    // this box, so it takes no room from the header.
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).child(page_header(support)).child(stage);
}

}  // namespace tolvex::pages::dj
