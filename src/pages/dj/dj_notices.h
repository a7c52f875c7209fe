#pragma once
// What the deck tells the user about the current item: the limits notice (an item the program does not
// play itself and that is no radio station: speed only), the radio card (nothing works on a live
// station) with its entry motion, and the caption naming the record on the platter.
// Engine thread only; the views follow the player and the window width.

#include "deck/deck_params.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"

#include <optional>
#include <string>

namespace tolvex::pages::dj {

inline constexpr const char* DJ_LIMITED_NOTICE_TEST_ID = "dj-limited-notice";
inline constexpr const char* DJ_RADIO_NOTICE_TEST_ID = "dj-radio-notice";

using SupportMemo = framework::reactive::Memo<deck::DeckSupport>;

// Tracked reads of the current item and the memo.
[[nodiscard]] bool deck_is_limited(const SupportMemo& support);
[[nodiscard]] bool current_is_radio();
// 0.4 of the window's width, kept within 220 and 380 px.
[[nodiscard]] float notice_max_width(float window_width);
// "Artist — Title", the title alone without an artist, or the empty-deck text without an item.
[[nodiscard]] std::string deck_caption();

[[nodiscard]] framework::ui::Element deck_limited_notice();
[[nodiscard]] framework::ui::Element deck_radio_notice();

}  // namespace tolvex::pages::dj
