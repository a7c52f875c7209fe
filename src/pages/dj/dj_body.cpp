/*
 * Builds the controls that lie over the deck's drawing: the transport buttons, the knobs with the
 * backspin button, and the pitch slider. Sizes and places are worked out once from the geometry
 * passed in, so a new geometry needs a new body. Lamps, pointers, the thumb and the value texts
 * are lambdas that read the shared DeckState signal, and input goes back into that signal, so a
 * change made elsewhere shows here without a rebuild. The support memo dims the knobs and the
 * pitch track and decides whether a knob takes a drag.
 */
#include "framework/i18n/translate.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/events.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "pages/dj/deck_controls.h"
#include "pages/dj/dj_page.h"

#include <algorithm>
#include <memory>

namespace tolvex::pages::dj {

namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

// The deck's own labels, printed on its face under controls sized to the deck: below the type scale.
constexpr float DECK_BUTTON_TEXT_PX = 9.5f;
constexpr float KNOB_NAME_TEXT_PX = 10.0f;

fw::ui::Rgba white(float alpha) {
    return {1, 1, 1, alpha};
}

// A label on the deck's face: bold, spaced, white at the given strength, on one line.
fw::ui::Style face_label_style(float size_px, int weight, float letter_spacing, float alpha) {
    return style()
        .font_size(size_px)
        .font_weight(weight)
        .letter_spacing(letter_spacing)
        .colour(white(alpha))
        .one_line();
}

fw::ui::Rgba grey(float lightness) {
    return {lightness, lightness, lightness, 1};
}

// Runs from top to bottom between two grey levels, where 0 is black and 1 is white; the stops give
// no positions of their own.
fw::ui::LinearGradient shade(float top, float bottom) {
    return {fw::ui::GradientDirection::angle(180.0f), {{grey(top), std::nullopt}, {grey(bottom), std::nullopt}}};
}

// A lamp's colour changes over 240 ms, every other look of a button over 180 ms.
constexpr float LAMP_TRANSITION_MS = 240.0f;
constexpr float BUTTON_TRANSITION_MS = 180.0f;

// An unlit lamp stays faintly visible, so the button shows that it has one.
fw::ui::ColourValue lamp(bool lit) {
    return lit ? fw::ui::token("primary") : fw::ui::token("muted-foreground").alpha(0.25f);
}

// lit is called from two places, the lamp's colour and the button's selected state, so it must
// have no side effects. The tracked signal read inside it is what makes both follow the deck.
struct ButtonLook {
    const char* test_id;
    std::string label;
    float width;
    std::function<bool()> lit;
    std::function<void()> press;
};

// The callers pass a temporary look, so the reactive lambdas copy lit out of it; a captured
// reference would dangle once the page is built. The label serves twice, as the accessible name
// and as the printed text.
Element deck_button(const ButtonLook& look, float height) {
    Element pill = fw::ui::box(style()
                                   .size(Len(14), Len(3))
                                   .pill()
                                   .background([lit = look.lit] { return lamp(lit()); })
                                   .transition(kit::entrance_transition("background-color", LAMP_TRANSITION_MS)))
                       .test_id(std::string(look.test_id) + DJ_LAMP_TEST_ID_SUFFIX);
    Element button = fw::ui::box(style()
                                     .size(Len(look.width), Len(height))
                                     .radius(6)
                                     .column()
                                     .center()
                                     .gap(kit::SPACE_XS_PX)
                                     .gradient(shade(0.30f, 0.17f))
                                     .border(1, white(0.10f))
                                     .shadow_preset("md")
                                     .cursor(fw::ui::Cursor::Pointer)
                                     .transition(kit::entrance_transition("all", BUTTON_TRANSITION_MS))
                                     .focus_visible(style().outline(2, fw::ui::token("ring")))
                                     .pressed(kit::scale_style(style(), 0.95f)))
                         .test_id(look.test_id)
                         .role(fw::ui::Role::Button)
                         .label(look.label)
                         .focusable()
                         .selected([lit = look.lit] { return lit(); })
                         .child(pill)
                         .child(fw::ui::text(look.label).style(face_label_style(DECK_BUTTON_TEXT_PX, 700, 0.6f, 0.8f)));
    return kit::on_press(button, look.press);
}

// field picks the DeckState member that is shown and dragged, and range scales that same member,
// so the two must belong together: a filter range with the echo field would turn the pointer by
// the wrong scale.
struct KnobLook {
    const char* group_id;
    const char* dial_id;
    const char* value_id;
    std::string label;
    KnobRange range;
    KnobField field;
};

// Builds one knob group of dial, name and value. A drag is measured from its press: Down stores
// the starting point, and each Move passes on the whole distance since then.
Element knob(const KnobLook& look, float d, const deck::DeckSignal& state, const SupportMemo& support) {
    const float s = deck_dial_size(d);
    const auto start = rx::create_signal(0.0f);
    // The event handler keeps its captures by value and cannot change them, so the press height
    // lives behind a shared pointer that Down writes and Move reads.
    const auto press_y = std::make_shared<float>(0.0f);
    // The tracked read makes the pointer and the value text follow the state. Inside this lambda d
    // is the deck's state and hides the outer d, the deck's height.
    const auto value = [state, field = look.field] {
        const deck::DeckState d = state.get();
        return field == KnobField::Filter ? d.filter : d.echo;
    };
    // Half the notch's 3 px width is taken off to centre it: on a 60 px dial it spans 28.5 to 31.5
    // and is 16.8 px long.
    Element notch = fw::ui::box(style()
                                    .absolute()
                                    .top(5)
                                    .left(s / 2 - 1.5f)
                                    .size(Len(3), Len(0.28f * s))
                                    .pill()
                                    .background(fw::ui::token("primary")));
    // This box fills the dial and turns about the dial's middle, carrying the notch around the
    // rim; turning the notch itself would spin it in place.
    Element pointer = fw::ui::box(style().absolute().inset(0).rotate([value, range = look.range] {
                          // The factor turns radians into degrees: 1.5708 becomes 90.
                          return knob_pointer_angle(value(), range) * 57.29578f;
                      })).child(notch);
    Element dial = fw::ui::box(style()
                                   .size(Len(s), Len(s))
                                   .pill()
                                   .gradient(shade(0.32f, 0.14f))
                                   .border(1, white(0.12f))
                                   .shadow_preset("lg")
                                   .cursor(fw::ui::Cursor::Pointer))
                       .test_id(look.dial_id)
                       .role(fw::ui::Role::Adjustable)
                       .label(look.label)
                       .child(pointer);
    dial.on<fw::ui::PointerEvent>([=, field = look.field, range = look.range](const fw::ui::PointerEvent& e) {
        // A dimmed knob takes no drag, so it keeps its value.
        if (!support.get_untracked().effects) {
            // Support is looked up at each event, so a drag under way also stops acting once the
            // effects are gone.
            if (e.phase == fw::ui::PointerEvent::Phase::Down)
                e.ignore();
            return;
        }
        if (e.phase == fw::ui::PointerEvent::Phase::Down) {
            *press_y = e.y;
            // Must come before the first Move, which works from the start signal handed over here.
            begin_knob_drag(state, field, start);
        } else if (e.phase == fw::ui::PointerEvent::Phase::Move) {
            // The filter's drag works to both sides and the echo's to one. Both get the distance
            // from the press, positive below it, rather than the step since the last event, so
            // merged moves lose nothing.
            if (field == KnobField::Filter)
                knob_drag_two_sided(state, start, range, e.y - *press_y);
            else
                knob_drag_one_sided(state, start, range, e.y - *press_y);
        }
    });
    const std::string open_or_off = look.field == KnobField::Filter ? "dj.open" : "dj.off";
    return fw::ui::box(
               style().width(knob_group_width(d)).column().items_center().gap(KNOB_GROUP_GAP_PX).opacity([support] {
                   // Set on the whole group, so the dial, its name and its value dim together.
                   return effects_opacity(support.get());
               }))
        .test_id(look.group_id)
        .child(dial)
        .child(fw::ui::text(look.label).style(face_label_style(KNOB_NAME_TEXT_PX, 600, 1.0f, 0.6f)))
        .child(fw::ui::text([value, field = look.field, open_or_off] {
                   return field == KnobField::Filter ? filter_text(value(), tr(open_or_off))
                                                     : echo_text(value(), tr(open_or_off));
               })
                   .style(style().font_size(kit::TEXT_2XS_PX).colour(white(0.85f)).one_line())
                   .test_id(look.value_id));
}

// t is the track's length in pixels; the thumb's place and the pointer's height are both worked
// out against it, so the two agree only while they share this value.
Element pitch_column(float t, const deck::DeckSignal& state, const SupportMemo& support) {
    Element rail = fw::ui::box(style().width(4).height(t).pill().background(white(0.12f)));
    // The mark, 24 px wide from 6, and the thumb, 32 px wide from 2, both have their middle at 18,
    // half of the 36 px track. Taking 1 px off t / 2 centres the 2 px line on the middle of the
    // travel.
    Element centre =
        fw::ui::box(style().absolute().top(t / 2 - 1).left(6).size(Len(24), Len(2)).background(white(0.25f)));
    Element thumb = fw::ui::box(style()
                                    .absolute()
                                    .left(2)
                                    .size(Len(32), Len(PITCH_THUMB_PX))
                                    .radius(4)
                                    .gradient(shade(0.85f, 0.55f))
                                    .shadow_preset("md")
                                    .top([state, t] { return Len(pitch_thumb_top(state.get().pitch, t)); }))
                        .test_id(DJ_PITCH_THUMB_TEST_ID);
    // Only the box itself takes pointer events, so a press on the thumb, the rail or the mark is
    // handled as a press on the track.
    Element track = fw::ui::box(style()
                                    .width(36)
                                    .height(t)
                                    .items_center()
                                    .cursor(fw::ui::Cursor::Pointer)
                                    .pointer_events(fw::ui::PointerEvents::BoxOnly)
                                    .opacity([support] { return speed_opacity(support.get()); }))
                        .test_id(DJ_PITCH_TRACK_TEST_ID)
                        .role(fw::ui::Role::Adjustable)
                        .label(tr("dj.pitch"))
                        .child(rail)
                        .child(centre)
                        .child(thumb);
    // Down and Move are treated alike: the pitch goes straight to the pointer's height, so no
    // starting value has to be kept as it is for the knobs.
    track.on<fw::ui::PointerEvent>([state, t](const fw::ui::PointerEvent& e) {
        if (e.phase == fw::ui::PointerEvent::Phase::Down || e.phase == fw::ui::PointerEvent::Phase::Move)
            set_pitch_from_pointer(state, e.y, t);
    });
    return fw::ui::box(style().width(48).column().items_center().gap(kit::SPACE_SM_PX))
        .test_id(DJ_PITCH_COLUMN_TEST_ID)
        .child(fw::ui::text(tr("dj.pitch")).style(face_label_style(KNOB_NAME_TEXT_PX, 600, 1.0f, 0.6f)))
        .child(track)
        .child(fw::ui::text([state] { return pitch_text(state.get().pitch); })
                   .style(style().font_size(kit::TEXT_2XS_PX).colour(white(0.85f)).one_line())
                   .test_id(DJ_PITCH_VALUE_TEST_ID));
}

}  // namespace

// Places the controls in the stage's coordinates, with the deck's own corner added to each offset.
// The deck's height d sets the button, margin and track sizes, so the controls scale with the
// drawing.
Element dj_page_body(const deck::DeckGeometry& geometry, const deck::DeckSignal& state, const SupportMemo& support) {
    const float x = geometry.deck_x;
    const float y = geometry.deck_y;
    const float w = geometry.deck_w;
    const float d = geometry.deck_h;
    const float m = deck_body_margin(d);
    const float e = deck_button_height(d);
    const float wide = deck_wide_button_width(d);
    const float t = pitch_track_height(d);
    const KnobColumnBox column = knob_column_box(geometry);

    // The row ends one margin above the deck's lower edge: with the deck at 0, 400 px high,
    // buttons of 40 and a margin of 20, it starts at 340 and ends at 380.
    Element transport = fw::ui::box(style().absolute().left(x + m).top(y + d - e - m).row().gap(kit::SPACE_MD_PX));
    transport.child(deck_button({DJ_START_STOP_TEST_ID, tr("dj.start_stop"), wide,
                                 [state] { return state.get().running; }, [state] { toggle_deck_running(state); }},
                                e));
    // The width equals the height, which makes the two speed buttons square. Their lamps read the
    // same flag, one of them negated, so exactly one is lit.
    transport.child(deck_button(
        {DJ_RPM33_TEST_ID, "33", e, [state] { return !state.get().rpm45; }, [state] { select_rpm33(state); }}, e));
    transport.child(deck_button(
        {DJ_RPM45_TEST_ID, "45", e, [state] { return state.get().rpm45; }, [state] { select_rpm45(state); }}, e));

    Element knob_row = fw::ui::box(style().row().gap(KNOB_ROW_GAP_PX).justify(fw::ui::layout::Justify::Center));
    knob_row.child(knob({DJ_FILTER_GROUP_TEST_ID, DJ_FILTER_DIAL_TEST_ID, DJ_FILTER_VALUE_TEST_ID, tr("dj.filter"),
                         FILTER_RANGE, KnobField::Filter},
                        d, state, support));
    knob_row.child(knob({DJ_ECHO_GROUP_TEST_ID, DJ_ECHO_DIAL_TEST_ID, DJ_ECHO_VALUE_TEST_ID, tr("dj.echo"), ECHO_RANGE,
                         KnobField::Echo},
                        d, state, support));
    Element knobs = fw::ui::box(style()
                                    .absolute()
                                    .left(column.left)
                                    .width(column.width)
                                    .top(column.top)
                                    .column()
                                    .gap(KNOB_COLUMN_GAP_PX)
                                    .items_center());
    knobs.child(knob_row);
    // A backspin is a single action and no lasting state, so its lamp stays unlit. Support is read
    // when the button is pressed, not when it is built, so the press acts on the current value.
    knobs.child(deck_button({DJ_BACKSPIN_TEST_ID, tr("dj.backspin"), wide, [] { return false; },
                             [state, support] { start_backspin(state, support.get_untracked()); }},
                            e));

    // Its name stays under the level meter, which ends 0.32 d down: on a small deck 0.4 d - 22 px is higher.
    Element pitch = fw::ui::box(
        style().absolute().left(x + w - 0.13f * d - 24).top(y + std::max(0.4f * d - 22.0f, 0.32f * d + 6.0f)));
    // The larger of the two top offsets wins, and they meet at d = 350: at 300 they are 98 and
    // 102, at 400 they are 138 and 134. The 24 px in the left offset are half the column's 48, so
    // its middle lies 0.13 d inside the deck's right edge.
    pitch.child(pitch_column(t, state, support));

    // The body covers the whole stage but is no pointer target itself, so a press beside the
    // controls falls through to the layer below, where the arm and the record are grabbed.
    return fw::ui::box(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::BoxNone))
        .test_id(DJ_BODY_TEST_ID)
        .child(transport)
        .child(knobs)
        .child(pitch);
}

}  // namespace tolvex::pages::dj
