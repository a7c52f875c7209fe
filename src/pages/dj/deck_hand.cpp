/*
 * Turns presses, moves and releases on the deck into changes of one shared DeckState and calls to
 * the player, and paints the deck from that state. A press decides what is held and stores it in
 * the drag signal; moves and the release branch on that stored choice, so without a successful
 * press they change nothing on the deck. The handlers copy the state, edit the copy and set it
 * back, under untrack so that a caller's effect does not subscribe to these signals.
 */
#include "pages/dj/deck_hand.h"

#include "deck/deck_params.h"
#include "framework/reactive/batch.h"
#include "pages/dj/deck_drawing.h"
#include "pages/visuals/artwork.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages::dj {

namespace {

namespace rx = framework::reactive;
using deck::ArmPhase;
using deck::DeckState;

float distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

// The groove fraction runs from 0 at the outer groove to 1 at the inner one and is multiplied by
// the duration. A needle midway gives 0.5, so a 200 000 ms song is sought to 100 000 ms. A needle
// outside the outer groove gives a negative fraction, clamped to the song's start.
void release_tonearm(const DeckHands& hands) {
    const deck::DeckGeometry g = hands.geometry.get_untracked();
    DeckState s = hands.state.get_untracked();
    const deck::Point needle = deck::needle_position(g, s.arm_angle);
    const float dist = distance(needle.x, needle.y, g.centre_x, g.centre_y);
    if (DROP_REACH * g.radius >= dist) {
        // Without a known duration there is no seek, but the motor still starts and the player
        // still plays.
        if (const auto duration = player::read_duration_ms()) {
            const float outer = deck::OUTER_GROOVE * g.radius;
            const float f = std::clamp((outer - dist) / (outer - deck::INNER_GROOVE * g.radius), 0.0f, 1.0f);
            // Single precision as the groove is measured; a huge duration saturates instead of overflowing.
            player::seek_to(deck::saturating_ms(static_cast<double>(f * static_cast<float>(*duration))));
        }
        s.running = true;
        s.arm_phase = ArmPhase::OnRecord;
        hands.state.set(s);
        if (player::read_playback_status() != player::PlaybackStatus::Playing)
            player::play();
        return;
    }
    // Off the record the arm's phase changes but its angle and the motor flag stay as they were.
    s.arm_phase = ArmPhase::Rest;
    hands.state.set(s);
}

void release_record(const DeckHands& hands) {
    DeckState s = hands.state.get_untracked();
    if (!s.scratch) {
        hands.state.set(s);
        return;
    }
    // A player that does not follow the platter ran on during the scratch. With the hand at 30 000
    // ms, a player at 30 100 is left alone and one at 30 200 is sought back to 30 000.
    if (!deck::deck_support().native) {
        const double position = static_cast<double>(player::read_position_ms());
        if (position > s.scratch->position_ms + CATCH_UP_MS)
            player::seek_to(deck::saturating_ms(std::max(s.scratch->position_ms, 0.0)));
    }
    // The platter goes on from the hand's last speed, which must be read before reset destroys the
    // scratch.
    s.platter_speed = s.scratch->hand_speed;
    s.scratch.reset();
    hands.state.set(s);
}

}  // namespace

void press_deck(const DeckHands& hands, DeckPointer p) {
    rx::untrack([&] {
        const deck::DeckGeometry g = hands.geometry.get_untracked();
        DeckState s = hands.state.get_untracked();
        const deck::Point needle = deck::needle_position(g, s.arm_angle);
        // The needle is tested before the record because it can lie over it, and the arm must win
        // there. On a deck 400 px high the reach is 36 px.
        if (HEAD_GRAB * g.deck_h > distance(p.x, p.y, needle.x, needle.y)) {
            hands.drag.set(DeckDrag::Tonearm);
            s.arm_phase = ArmPhase::Held;
            hands.state.set(s);
            return;
        }
        if (g.radius > distance(p.x, p.y, g.centre_x, g.centre_y)) {
            hands.drag.set(DeckDrag::Record);
            s.scratch = deck::Scratch{.last_move_ms = p.time_ms,
                                      .position_ms = static_cast<double>(player::read_position_ms()),
                                      .last_seek_ms = 0,
                                      .last_angle = std::atan2(p.y - g.centre_y, p.x - g.centre_x),
                                      .hand_speed = 0};
            hands.state.set(s);
            return;
        }
        hands.drag.set(DeckDrag::None);
    });
}

void scratch_drag(const DeckHands& hands, DeckPointer p) {
    rx::untrack([&] {
        const DeckDrag drag = hands.drag.get_untracked();
        if (drag == DeckDrag::None)
            return;
        const deck::DeckGeometry g = hands.geometry.get_untracked();
        DeckState s = hands.state.get_untracked();
        if (drag == DeckDrag::Tonearm) {
            const float a = std::atan2(p.y - g.pivot_y, p.x - g.pivot_x);
            const float e = deck::inner_groove_angle(g);
            // std::clamp needs its lower bound first, and either angle may be the smaller one,
            // hence the min and max.
            s.arm_angle = std::clamp(a, std::min(e, deck::ARM_REST_ANGLE), std::max(e, deck::ARM_REST_ANGLE));
            hands.state.set(s);
            return;
        }
        if (!s.scratch) {
            hands.state.set(s);
            return;
        }
        deck::Scratch& hand = *s.scratch;
        const float a = std::atan2(p.y - g.centre_y, p.x - g.centre_x);
        // atan2 jumps where the angle passes half a turn. A move from 3.0 to -3.0 rad gives -6.0,
        // which the correction turns into the real step of about 0.28.
        float delta = a - hand.last_angle;
        if (delta > deck::PI)
            delta -= deck::TWO_PI;
        else if (delta < -deck::PI)
            delta += deck::TWO_PI;
        // The 4 ms floor also covers two events with equal time stamps, which would otherwise
        // divide by zero.
        const float dt = static_cast<float>(std::max((p.time_ms - hand.last_move_ms) / 1000.0, SHORTEST_MOVE_S));
        // The new speed weighs 0.6 and the old one 0.4, which evens out jerky moves: a hand
        // starting from 0 at a steady nominal speed reads 0.6, then 0.84.
        const float speed =
            std::clamp(delta / dt / deck::NOMINAL_RAD_PER_S, -HAND_SPEED_LIMIT, HAND_SPEED_LIMIT) * 0.6f +
            hand.hand_speed * 0.4f;
        // The song position follows the whole angle moved, not the limited and smoothed speed.
        hand.position_ms += static_cast<double>(delta / deck::NOMINAL_RAD_PER_S) * 1000.0;
        s.platter_angle = s.platter_angle + speed * deck::NOMINAL_RAD_PER_S * -0.016f + delta;
        hand.last_angle = a;
        hand.hand_speed = speed;
        hand.last_move_ms = p.time_ms;
        hands.state.set(s);
    });
}

void release_deck(const DeckHands& hands) {
    rx::untrack([&] {
        switch (hands.drag.get_untracked()) {
            case DeckDrag::Tonearm:
                release_tonearm(hands);
                break;
            case DeckDrag::Record:
                release_record(hands);
                break;
            case DeckDrag::None:
                break;
        }
        // Cleared after the release has been handled, so a second release finds None and does
        // nothing.
        hands.drag.set(DeckDrag::None);
    });
}

// The reads here are tracked, unlike those of the handlers: they decide when the calling canvas
// draws again.
void paint_deck(framework::ui::canvas::Canvas2D& canvas, const deck::GeometryMemo& geometry,
                const deck::DeckSignal& state, const visuals::FrameSignal& frame, DeckPart part) {
    const deck::DeckGeometry g = geometry.get();
    const std::optional<std::string> artwork = visuals::current_artwork_url();
    const auto track = player::current_track();
    const std::string title = track ? track->title : std::string();
    if (part == DeckPart::Still) {
        // Nothing that changes every frame is read, so this drawing runs again only for a new size,
        // artwork, title or theme.
        draw_deck(canvas, DeckState{}, visuals::AnalysisFrame{}, g, artwork, title, part);
        return;
    }
    const DeckState s = state.get();
    const visuals::SharedFrame analysis = frame.get();
    draw_deck(canvas, s, *analysis, g, artwork, title, part);
}

}  // namespace tolvex::pages::dj
