#pragma once
// The scrolling page frame of the pages that stack sections (home, playlists): a vertical scroll view that
// fills the page area, holding the page's content as one column with 28 px between its sections, the
// pages' side padding (16 px below a window width of 640 px, 32 px from there), 40 px below the last
// section and the window's top inset plus 20 px above the first. It adds no header and no width limit.
// A column that starts at the page's top scrolls under the window's title strip: over the band the strip
// covers, the window's background fades in as the column leaves its top, so what scrolls up goes under
// the window's own buttons instead of showing through them.
// Engine thread only; the frame belongs to the owner current at the call (the page's).

#include "framework/ui/element/element.h"

#include <cstdint>

namespace tolvex::pages {

inline constexpr const char* PAGE_COLUMN_TEST_ID = "page-column";
inline constexpr const char* PAGE_COLUMN_CONTENT_TEST_ID = "page-column-content";
inline constexpr const char* PAGE_COLUMN_STRIP_TEST_ID = "page-column-strip";
// Room above the first section, below the window's top inset.
inline constexpr float PAGE_COLUMN_TOP_PX = 20.0f;

// Where the column stands: at the top of the page area, or under a header of the page's own (which
// already keeps the title strip's band).
enum class ColumnPlace : std::uint8_t { PageTop, UnderHeader };

// `content` becomes the scroll view's only child, with the paddings and gap above set on it.
[[nodiscard]] framework::ui::Element page_column(framework::ui::Element content,
                                                 ColumnPlace place = ColumnPlace::PageTop);

}  // namespace tolvex::pages
