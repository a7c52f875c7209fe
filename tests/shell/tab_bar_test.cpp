// The narrow layout: the tab bar's five tabs and which of them is current, the More sheet that lists the
// eight other pages, navigates and closes (on an entry, Escape, a press on its backdrop and a swipe), and
// the bar and sheet going with the narrow width.

#include "shell/tab_bar.h"

#include "framework/ui/controls/sheet.h"
#include "framework/ui/input/gestures.h"
#include "shell/more_sheet.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tolvex::shell {
namespace {

namespace fw = framework;
using fw::testing::by_test_id;

// The framework sheet's panel, there only while the sheet is open.
constexpr const char* SHEET = "sheet";
// Ids in a fixed order that selected_tabs() walks, so an expected list has to name its tabs in
// this order too: "tab-search" before "tab-more".
const std::vector<std::string> TABS = {"tab-home", "tab-search", "tab-library", "tab-radio", "tab-more"};

class TabBar : public testing::ShellTest {
protected:
    // A width of 600 lies below 640, where the bar goes, so the tests start in the narrow layout;
    // the 120 px tabs and the bottom edge at 800 further down come from this size.
    TabBar() : testing::ShellTest({.width = 600, .height = 800}) {}

    // Asks each tab for its Selected state and gives back a list, because two can be selected at
    // once: the tab of the current route, and More while its sheet is open.
    std::vector<std::string> selected_tabs() {
        std::vector<std::string> selected;
        for (const auto& id : TABS)
            if (fw::ui::has_state(find(id).states(), fw::ui::State::Selected))
                selected.push_back(id);
        return selected;
    }
    bool sheet_open() { return exists(SHEET); }
};

TEST_F(TabBar, five_equal_tabs_under_the_player_bar_and_no_sidebar_or_top_bar) {
    make_stores();
    mount_shell();
    ASSERT_TRUE(exists("tab-bar"));
    EXPECT_FALSE(exists("sidebar"));
    EXPECT_FALSE(exists("top-bar"));
    const QRectF bar = rect("tab-bar");
    EXPECT_EQ(bar.bottom(), 800);
    EXPECT_EQ(bar.width(), 600);
    // At most the bar's top: a gap between the two would pass, an overlap would not.
    EXPECT_LE(rect("player-bar").bottom(), bar.top());
    for (const auto& id : TABS) {
        // Five equal parts of the 600 px window: 600 / 5 = 120.
        EXPECT_EQ(rect(id).width(), 120) << id;
        EXPECT_GE(rect(id).height(), 48) << id;
    }
    EXPECT_TRUE(has_text("More"));
}

struct CurrentCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    Route route;
    // In the order of TABS; empty when the route belongs to no tab.
    std::vector<std::string> selected;
};

// The two playlist rows differ on purpose: one of a web source counts as a page behind More, a
// local one selects nothing.
const CurrentCase CURRENT_CASES[] = {
    {"home_alone_on_home", Route(), {"tab-home"}},
    {"more_on_a_page_of_the_sheet", Route(RouteKind::Queue), {"tab-more"}},
    {"more_on_settings", Route(RouteKind::Settings), {"tab-more"}},
    {"more_for_a_playlist_of_a_web_source", Route::remote_playlist("youtube", "PL"), {"tab-more"}},
    {"none_for_a_local_playlist", Route::playlist("p1"), {}},
    {"radio_alone_on_radio", Route(RouteKind::Radio), {"tab-radio"}},
};

class TabCurrent : public TabBar, public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(TabCurrent, follows_the_route) {
    make_stores();
    mount_shell();
    navigate(GetParam().route);
    // The route is set directly here and not by a press, so the harness is settled before the
    // tabs' states are read.
    h.settle();
    EXPECT_EQ(selected_tabs(), GetParam().selected);
}

// The lambda names each instance after its case, as in
// TabBar/TabCurrent.follows_the_route/home_alone_on_home, so a failure shows the row and not just
// an index.
INSTANTIATE_TEST_SUITE_P(TabBar, TabCurrent, ::testing::ValuesIn(CURRENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBar, a_page_tab_navigates_once_and_more_opens_the_sheet_without_navigating) {
    make_stores();
    mount_shell();
    h.press(find("tab-search"));
    EXPECT_EQ(read_route(), Route(RouteKind::Search));
    // The back list holds the page that was left, home, so a single entry means a single
    // navigation.
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()});
    h.press(find("tab-search"));
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()}) << "the current tab adds nothing";

    h.press(find("tab-more"));
    ASSERT_TRUE(sheet_open());
    EXPECT_EQ(read_route(), Route(RouteKind::Search));
    // The route is still Search, so its tab stays selected while the open sheet selects More as
    // well.
    EXPECT_EQ(selected_tabs(), (std::vector<std::string>{"tab-search", "tab-more"}));
    // The eight pages without a tab, in the sidebar's order, on the sheet's panel at the window's bottom.
    std::vector<double> tops;
    // The entry's navigation test id loses its first four characters and gets "more-" in front.
    // Collecting the tops in MORE_ENTRIES order turns the order check into a test for rising y
    // values.
    for (const NavEntry& entry : MORE_ENTRIES)
        tops.push_back(rect("more-" + nav_entry_test_id(entry.route).substr(4)).top());
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // Taken before the clock moves, at the start of the rise; y grows downwards, so the grabber's
    // later top has to be the smaller number.
    const double rising_top = rect("more-sheet-grabber").top();
    h.advance(std::chrono::milliseconds(400));  // the panel's rise
    EXPECT_EQ(rect(SHEET).bottom(), 800);
    EXPECT_GT(rising_top, rect("more-sheet-grabber").top()) << "the entries rise into place";
    EXPECT_EQ(rect("more-sheet-grabber").size(), QSizeF(36, 5));
}

TEST_F(TabBar, an_entry_of_the_sheet_navigates_and_closes_it) {
    make_stores();
    mount_shell();
    h.press(find("tab-more"));
    h.press(find("more-history"));
    EXPECT_EQ(read_route(), Route(RouteKind::History));
    // Just home: opening the sheet on the way to History leaves no entry of its own.
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()});
    EXPECT_TRUE(read_history_untracked().forward.empty());
    EXPECT_FALSE(sheet_open());
    // The sheet is closed by now, so More is selected for the route alone, History being a page
    // without a tab.
    EXPECT_EQ(selected_tabs(), std::vector<std::string>{"tab-more"});

    h.press(find("tab-more"));
    // Measured anew for the second opening; a panel left at its end position from the first would
    // make both tops equal and fail the comparison.
    const double rising_top = rect("more-sheet-grabber").top();
    h.advance(std::chrono::milliseconds(400));
    EXPECT_GT(rising_top, rect("more-sheet-grabber").top()) << "the rise plays again at the next opening";
    EXPECT_TRUE(fw::ui::has_state(find("more-history").states(), fw::ui::State::Selected));
    EXPECT_EQ(h.style_of(find("more-history")).background.hex(), "#ebe5fbff") << "accent on the current entry";
    h.press(find("more-history"));
    EXPECT_FALSE(sheet_open());
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()}) << "the page shown: nothing added";
}

TEST_F(TabBar, escape_the_backdrop_and_a_swipe_close_the_sheet_and_leave_the_route) {
    make_stores();
    mount_shell();
    h.press(find("tab-more"));
    h.key("escape");
    EXPECT_FALSE(sheet_open());

    h.press(find("tab-more"));
    h.press(QPointF(300, 20));  // on the backdrop, above the panel
    EXPECT_FALSE(sheet_open());

    h.press(find("tab-more"));
    // Read right after the press, with the panel still low, so that the drag starts 10 px inside
    // the panel wherever it stands. It then goes 20 px further than the closing distance.
    const QRectF panel = rect(SHEET);
    h.drag(QPointF(300, panel.top() + 10), QPointF(300, panel.top() + 10 + fw::ui::SHEET_SWIPE_CLOSE_PX + 20));
    EXPECT_FALSE(sheet_open());
    EXPECT_EQ(read_route(), Route());
    EXPECT_TRUE(read_history_untracked().back.empty());
}

TEST_F(TabBar, widening_past_640_drops_bar_and_sheet_and_narrowing_brings_the_bar_back_closed) {
    make_stores();
    mount_shell();
    h.press(find("tab-more"));
    ASSERT_TRUE(sheet_open());
    // 640 and 639 are the two sides of the limit: the first width with the sidebar and the last
    // with the tab bar.
    resize(640);
    EXPECT_FALSE(exists("tab-bar"));
    EXPECT_FALSE(sheet_open());
    EXPECT_TRUE(exists("sidebar"));
    resize(639);
    EXPECT_TRUE(exists("tab-bar"));
    // The open state must not outlive the bar, or narrowing the window would bring the sheet back
    // unasked.
    EXPECT_FALSE(sheet_open());
    h.key("mod+k");
    EXPECT_EQ(read_route(), Route(RouteKind::Search)) << "no key scope of the old sheet is left holding keys";
}

}  // namespace
}  // namespace tolvex::shell
