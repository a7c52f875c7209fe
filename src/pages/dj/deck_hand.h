#pragma once
// The hand on the deck: a press near the needle picks the tonearm up, a press on the record grabs it;
// moves swing the arm (stopped at rest and at the inner groove) or turn the record by hand (a scratch
// with its own song position and speed); a release drops the needle (seek, motor on, play) or lets the
// record go, bringing a player that does not follow the platter back to the scratch position.
// Engine thread only; the handlers hold the page's signals and end with it.

#include "deck/deck_motion.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/canvas2d.h"
#include "pages/dj/deck_drawing.h"
#include "pages/visuals/audio_levels_ticker.h"

#include <cstdint>

namespace tolvex::pages::dj {

enum class DeckDrag : std::uint8_t { None = 0, Tonearm = 1, Record = 2 };

inline constexpr float HEAD_GRAB = 0.09f;   // of deck_h, around the needle
inline constexpr float DROP_REACH = 1.02f;  // of R: a release this close counts as on the record
inline constexpr float HAND_SPEED_LIMIT = 6.0f;
inline constexpr double SHORTEST_MOVE_S = 0.004;
inline constexpr double CATCH_UP_MS = 120.0;

struct DeckHands {
    deck::GeometryMemo geometry;
    deck::DeckSignal state;
    framework::reactive::Signal<DeckDrag> drag;
};

// A pointer event as the deck uses it: canvas coordinates and the framework clock's time stamp.
struct DeckPointer {
    float x = 0;
    float y = 0;
    double time_ms = 0;
};

void press_deck(const DeckHands& hands, DeckPointer pointer);
void scratch_drag(const DeckHands& hands, DeckPointer pointer);
void release_deck(const DeckHands& hands);

// The paint callback: the deck's drawing (or one part of it) for the current state, frame, artwork and
// title; the still part reads neither state nor frame.
void paint_deck(framework::ui::canvas::Canvas2D& canvas, const deck::GeometryMemo& geometry,
                const deck::DeckSignal& state, const visuals::FrameSignal& frame, DeckPart part = DeckPart::Whole);

}  // namespace tolvex::pages::dj
