#pragma once
// The source chooser of the library and history pages: a segmented strip, one equally wide tab per
// entry on a rounded track, with a raised highlight under the chosen one. Pressing a tab writes its id
// into the page's signal (pressing the chosen one changes nothing); a chosen id that no tab has puts the
// highlight under the first tab and marks none. Every tab is as wide as the widest tab content plus
// 24 px; on a wide window tabs narrow to fit the row (their labels end with an ellipsis), on a narrow one
// (below 640 px) the strip keeps its names whole and scrolls sideways.
// Also the tab lists themselves: "all", then the six sources in their fixed order (library), and "all",
// "tolvex", then the sources (history). The strip is made to stand in a wrapping row (the pages' filter
// row): it wraps onto a line of its own when it does not fit beside what comes before it.
// Engine thread only; the strip belongs to the page's owner, the signal to the page.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages {

inline constexpr const char* SOURCE_TABS_TEST_ID = "source-tabs";
inline constexpr const char* SOURCE_TAB_CLASS = "source-tab";

struct TabEntry {
    std::string id;     // written into the page's signal when chosen
    std::string label;  // already translated
    std::optional<kit::Icon> icon;

    bool operator==(const TabEntry&) const = default;
};

// "All" (no icon), then each source: "Local" for "local", the display name for the others, its icon.
[[nodiscard]] std::vector<TabEntry> library_tab_entries();
// The history's chips: "All", "Tolvex" (music note), then the sources as above.
[[nodiscard]] std::vector<TabEntry> history_tab_entries();

// The position of the first tab with `id`, 0 when none has it.
[[nodiscard]] std::size_t selected_tab_index(const std::vector<TabEntry>& tabs, const std::string& id);

// `before_choose`, when given, runs on every press of a tab before the tab's id is written (the search
// page turns its liked mode off there, so the write dispatches for the new source alone).
[[nodiscard]] framework::ui::Element tab_strip(std::vector<TabEntry> tabs,
                                               framework::reactive::Signal<std::string> selected,
                                               std::function<void()> before_choose = {});

// The search page's chips: the six sources as in library_tab_entries, without "All".
[[nodiscard]] std::vector<TabEntry> source_tab_entries();

}  // namespace tolvex::pages
