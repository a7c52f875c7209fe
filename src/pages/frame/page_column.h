#pragma once
// The scrolling page frame of the pages that stack sections (home, playlists): a vertical scroll view that
// fills the page area, holding the page's content as one column with 28 px between its sections, the
// pages' side padding (16 px below a window width of 640 px, 32 px from there), 40 px below the last
// section and the window's top inset plus 20 px above the first. It adds no header and no width limit.
// Engine thread only; the frame belongs to the owner current at the call (the page's).

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* PAGE_COLUMN_TEST_ID = "page-column";
inline constexpr const char* PAGE_COLUMN_CONTENT_TEST_ID = "page-column-content";
// Room above the first section, below the window's top inset.
inline constexpr float PAGE_COLUMN_TOP_PX = 20.0f;

// `content` becomes the scroll view's only child, with the paddings and gap above set on it.
[[nodiscard]] framework::ui::Element page_column(framework::ui::Element content);

}  // namespace tolvex::pages
