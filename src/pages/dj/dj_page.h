#pragma once
// The DJ page: a header naming the record with the notices for limited sources and radio, and a stage
// with the deck canvas, the pointer layer for the hand on the deck, and the controls laid over the deck.
// The page owns the deck: its signals, the 16 ms frame task and the analysis ticker end with it, and
// its clean-up leaves the sound neutral.
// Engine thread only; built by the router for the DJ route.

#include "deck/deck_motion.h"
#include "framework/ui/element/element.h"
#include "pages/dj/dj_notices.h"

namespace tolvex::pages::dj {

inline constexpr const char* DJ_STAGE_TEST_ID = "dj-stage";
// The deck's moving part; its still part (sleeve, body, platter, record) is drawn beneath.
inline constexpr const char* DJ_CANVAS_TEST_ID = "dj-deck-canvas";
inline constexpr const char* DJ_STILL_CANVAS_TEST_ID = "dj-deck-still-canvas";
inline constexpr const char* DJ_POINTER_LAYER_TEST_ID = "dj-pointer-layer";
inline constexpr const char* DJ_BODY_TEST_ID = "dj-body";
inline constexpr const char* DJ_START_STOP_TEST_ID = "dj-start-stop";
inline constexpr const char* DJ_RPM33_TEST_ID = "dj-33";
inline constexpr const char* DJ_RPM45_TEST_ID = "dj-45";
inline constexpr const char* DJ_BACKSPIN_TEST_ID = "dj-backspin";
// A button's lamp: the button's test id followed by this.
inline constexpr const char* DJ_LAMP_TEST_ID_SUFFIX = "-lamp";
inline constexpr const char* DJ_FILTER_DIAL_TEST_ID = "dj-filter-dial";
inline constexpr const char* DJ_ECHO_DIAL_TEST_ID = "dj-echo-dial";
inline constexpr const char* DJ_FILTER_GROUP_TEST_ID = "dj-filter-group";
inline constexpr const char* DJ_ECHO_GROUP_TEST_ID = "dj-echo-group";
inline constexpr const char* DJ_FILTER_VALUE_TEST_ID = "dj-filter-value";
inline constexpr const char* DJ_ECHO_VALUE_TEST_ID = "dj-echo-value";
inline constexpr const char* DJ_PITCH_COLUMN_TEST_ID = "dj-pitch-column";
inline constexpr const char* DJ_PITCH_TRACK_TEST_ID = "dj-pitch-track";
inline constexpr const char* DJ_PITCH_THUMB_TEST_ID = "dj-pitch-thumb";
inline constexpr const char* DJ_PITCH_VALUE_TEST_ID = "dj-pitch-value";

[[nodiscard]] framework::ui::Element dj_page_view();

// The controls over the deck for one geometry (rebuilt when it changes).
[[nodiscard]] framework::ui::Element dj_page_body(const deck::DeckGeometry& geometry, const deck::DeckSignal& state,
                                                  const SupportMemo& support);

}  // namespace tolvex::pages::dj
