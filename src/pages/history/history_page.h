#pragma once
// The history page ("Recently played"): the visible plays, newest first, as the shared track list (one
// row per play, so a track played twice is two rows), narrowed by a source chip and a filter text. The
// header counts the visible plays ("· Reading your sources…" while a sync runs) and offers the selection
// toggle, Refresh (a forced sync of the sources' histories) and Clear history. Clearing asks first; on
// confirm every play is forgotten: plays the services reported stay stored but hidden, so the next
// sync does not bring them back, and the others are removed. Building the page starts an unforced sync.
// Engine thread only; built by the router inside the page area's owner, disposed with it.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* HISTORY_REFRESH_TEST_ID = "history-refresh";
inline constexpr const char* HISTORY_CLEAR_TEST_ID = "history-clear";

[[nodiscard]] framework::ui::Element history_page();

}  // namespace tolvex::pages
