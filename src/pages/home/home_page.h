#pragma once
// The home page: a greeting by the time of day in a hero card that sums up the library, with "Play all"
// and "Add music"; then the songs played last (only when there are any), the songs added last, the
// user's playlists and the six sources with their readiness, each section with an action that leads on.
// The parts that show data follow their stores in place; the greeting is read once, when the page is built.
// Engine thread only; the page and its derived values belong to the page's owner.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* HOME_GREETING_TEST_ID = "home-greeting";
inline constexpr const char* HOME_PLAY_ALL_TEST_ID = "home-play-all";
inline constexpr const char* HOME_PLAYLISTS_TEST_ID = "home-playlists";
inline constexpr const char* HOME_HERO_TEST_ID = "home-hero";
inline constexpr const char* HOME_SOURCE_CARD_CLASS = "home-source-card";

[[nodiscard]] framework::ui::Element home_page();

}  // namespace tolvex::pages
