/*
 * Assembles the sidebar from parts built elsewhere: a fixed drag strip on top and a scrolling
 * column of entries, headings and playlists below it. The tree is built once per call. After that
 * the `collapsed` memo drives it, through the bound width, through the show_when conditions and
 * inside the entries and rows that receive it.
 */
#include "shell/sidebar_view.h"

#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/layout/layout_style.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/design_scale.h"
#include "shell/drag_strip.h"
#include "shell/nav_entries.h"
#include "shell/sidebar_collapse.h"
#include "shell/sidebar_playlists.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

// The memo is captured by value in the closures, which run long after this function has returned.
// Reading it inside them, not here, lets a toggle re-evaluate the styles without building a new
// sidebar.
Element sidebar_view(fw::reactive::Memo<bool> collapsed) {
    // 1. The box and its three bound styles: width, background, border colour.
    Element sidebar = fw::ui::box(Style()
                                      .width([collapsed] { return fw::ui::Len(sidebar_width(collapsed.get())); })
                                      .background([] { return ColourValue(sidebar_surface_color()); })
                                      .border_right(1, fw::ui::token("border"))
                                      .padding_top([] { return fw::ui::Len(top_inset()); })
                                      .shrink(0)
                                      .min_height(0))
                          .test_id(SIDEBAR_TEST_ID);
    // 2. The strip under the top bar, which drags the window.
    Element header = fw::ui::box(Style().height(SIDEBAR_HEADER_PX).shrink(0)).test_id("sidebar-header");
    mark_window_drag(header, WindowDrag::MovesWindow);
    // 3. and 4. The scroll view and its column.
    Element scroll =
        fw::ui::vertical_scroll(Style().flex(1, 1, fw::ui::Len(0)).min_height(0)).test_id("sidebar-scroll");
    // The padding belongs to the column, not to the scroll view, so the 16 px at the bottom scroll
    // along with the content and appear after the last entry.
    Element column = fw::ui::box(Style().padding_x(12).padding_bottom(16).gap(kit::SPACE_2XS_PX));
    // 5. Entries 1 to 9, the heading row, the playlists, the APP heading, entries 10 to 12.
    for (std::size_t i = 0; i < NAV_ENTRIES_BEFORE_PLAYLISTS; ++i)
        column.child(nav_entry(NAV_ENTRIES[i], collapsed));
    // The row itself stays while collapsed and only its two children go. Expanded, SpaceBetween
    // puts the heading at the left end and the button at the right.
    column.child(fw::ui::box(Style().row().items_center().justify(fw::ui::layout::Justify::SpaceBetween).shrink(0))
                     .test_id("playlists-heading-row")
                     .child(fw::ui::show_when([collapsed] { return show_sidebar_labels(collapsed); },
                                              [] { return nav_section_heading("nav.playlists"); }))
                     .child(fw::ui::show_when([collapsed] { return show_sidebar_labels(collapsed); },
                                              [] { return new_playlist_button(); })));
    column.child(sidebar_playlists(collapsed));
    column.child(fw::ui::show_when([collapsed] { return show_sidebar_labels(collapsed); },
                                   [] { return nav_section_heading("nav.app"); }));
    // Starts where the first loop stopped, so each entry of NAV_ENTRIES appears exactly once.
    // Changing NAV_ENTRIES_BEFORE_PLAYLISTS moves entries across the playlists without losing any.
    for (std::size_t i = NAV_ENTRIES_BEFORE_PLAYLISTS; i < NAV_ENTRIES.size(); ++i)
        column.child(nav_entry(NAV_ENTRIES[i], collapsed));
    // 6. Assembled.
    scroll.child(column);
    sidebar.child(header).child(scroll);
    return sidebar;
}

}  // namespace tolvex::shell
