// The shell's frame by window width: the sidebar's two widths and what collapsing keeps and drops, the
// collapse rule around 980 px with the sidebar opened by hand, the toggle saving the setting only in a
// wide window, the tab bar below 640 px, the top spacer, the entries' navigation and highlight, and the
// top bar's back and forward buttons.

#include "framework/ui/element/element_store.h"
#include "framework/ui/input/gestures.h"
#include "settings/settings_writers.h"
#include "shell/nav_entries.h"
#include "shell/page_frame.h"
#include "shell/shell_flags.h"
#include "shell/sidebar_collapse.h"
#include "shell/sidebar_view.h"
#include "shell/top_bar.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::shell {
namespace {

namespace fw = framework;
using fw::testing::by_text;
using fw::ui::Element;
using fw::ui::ElementKind;

class Sidebar : public testing::ShellTest {
protected:
    // The kinds of an entry's children: an icon, and the label while expanded.
    std::vector<ElementKind> entry_children(RouteKind route) {
        // Kinds are collected in child order and compared as a whole list, so a label before its
        // icon, or an extra child, fails too.
        std::vector<ElementKind> kinds;
        auto& store = fw::ui::ElementStore::current();
        for (const auto id : store.node(find(nav_entry_test_id(route)).id()).children)
            kinds.push_back(store.node(id).kind);
        return kinds;
    }
    bool is_selected(const std::string& test_id) {
        return fw::ui::has_state(find(test_id).states(), fw::ui::State::Selected);
    }
    bool is_disabled(const std::string& test_id) {
        return fw::ui::has_state(find(test_id).states(), fw::ui::State::Disabled);
    }
    // Tells three states apart: no value when no settings were saved, otherwise the saved flag,
    // with false when the saved record lacks the field. Comparing the result with false therefore
    // also proves that something was saved.
    std::optional<bool> stored_collapsed() {
        const auto text = stored_in_file("tolvex.settings");
        if (!text)
            return std::nullopt;
        return nlohmann::json::parse(*text).value("sidebar_collapsed", false);
    }
};

TEST_F(Sidebar, is_236_px_expanded_with_labels_headings_and_the_new_playlist_button) {
    make_stores();
    mount_shell();
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 236);
    EXPECT_EQ(rect("sidebar-header").height(), 52);
    for (const NavEntry& entry : NAV_ENTRIES) {
        EXPECT_EQ(entry_children(entry.route), (std::vector<ElementKind>{ElementKind::Svg, ElementKind::Text}))
            << entry.label_key;
        EXPECT_EQ(rect(nav_entry_test_id(entry.route)).height(), 36);
    }
    EXPECT_TRUE(has_text("PLAYLISTS"));
    EXPECT_TRUE(has_text("APP"));
    EXPECT_TRUE(has_text("Recently played"));
    EXPECT_TRUE(exists("new-playlist"));
    // Entries 1-9, then the PLAYLISTS heading, then APP, then Sources, Skins and Settings.
    const double dj = rect("nav-dj").bottom();
    const double heading = h.rect(h.find(by_text("PLAYLISTS"))).top();
    const double app = h.rect(h.find(by_text("APP"))).top();
    EXPECT_LT(dj, heading);
    EXPECT_LT(heading, app);
    EXPECT_LT(app, rect("nav-sources").top());
    EXPECT_LT(rect("nav-sources").top(), rect("nav-settings").top());
}

TEST_F(Sidebar, collapsing_keeps_the_twelve_icons_and_drops_labels_headings_and_the_new_playlist_button) {
    make_stores();
    mount_shell();
    h.key("mod+alt+s");
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64);
    EXPECT_EQ(rect("sidebar-header").height(), 52);
    for (const NavEntry& entry : NAV_ENTRIES) {
        // The list must be exactly one icon: a label that was merely hidden but still a child
        // would fail here.
        EXPECT_EQ(entry_children(entry.route), std::vector<ElementKind>{ElementKind::Svg}) << entry.label_key;
        EXPECT_EQ(rect(nav_entry_test_id(entry.route)).height(), 36);
    }
    EXPECT_EQ(h.find(fw::testing::by_label("Recently played")), find("nav-history")) << "the entry keeps its name";
    EXPECT_FALSE(has_text("PLAYLISTS"));
    EXPECT_FALSE(has_text("APP"));
    EXPECT_FALSE(exists("new-playlist"));
    EXPECT_TRUE(exists("playlists-heading-row")) << "the heading row stays, empty";
    // Toggling back shows that the dropped headings are restored and that the collapse is not
    // one-way.
    h.key("mod+alt+s");
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 236);
    EXPECT_TRUE(has_text("PLAYLISTS"));
}

// One call of the rule: the window width, the flag for a sidebar opened by hand (which may be
// empty), the saved setting, and the answer expected.
struct RuleCase {
    const char* name;
    float width;
    std::optional<bool> opened;
    bool setting;
    bool collapsed;
};

// The first four rows are chosen so that reading the wrong source gives the opposite answer. At
// 980 with flag and setting both false the setting says expanded, while the flag would say
// collapsed. At 979.9 with both true the flag says expanded, while the setting would say
// collapsed. The widths sit either side of 980 to fix which side the limit itself belongs to.
const RuleCase RULE_CASES[] = {
    {"wide_at_980_follows_the_setting_false", 980.0f, false, false, false},
    {"wide_at_980_follows_the_setting_true", 980.0f, true, true, true},
    {"medium_at_979_9_is_collapsed_whatever_the_setting", 979.9f, false, false, true},
    {"medium_opened_by_hand_is_expanded", 979.9f, true, true, false},
    {"an_empty_flag_slot_counts_as_not_opened", 700.0f, std::nullopt, false, true},
    {"narrow_follows_the_flag_too", 639.9f, true, false, false},
    {"a_width_that_is_not_a_number_counts_as_wide", std::numeric_limits<float>::quiet_NaN(), false, true, true},
};

class CollapseRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CollapseRule, decides_by_width_then_flag_or_setting) {
    const auto& c = GetParam();
    EXPECT_EQ(collapse_rule(c.width, c.opened, c.setting), c.collapsed);
}

INSTANTIATE_TEST_SUITE_P(Sidebar, CollapseRule, ::testing::ValuesIn(RULE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// What the shell must show at one window width. The sidebar and the top bar come and go together,
// and the tab bar stands in for both, so one flag covers all three.
struct WidthCase {
    const char* name;
    int width;
    bool has_sidebar;
    float sidebar_width;
    float top_spacer;
};

// Widths come in pairs around each limit: 640 and 980 already belong to the wider class. The
// spacer is 52 px high, the height of the sidebar's header, beside a collapsed sidebar, and 0
// beside an expanded one or with none.
const WidthCase WIDTH_CASES[] = {
    {"at_639_the_tab_bar_replaces_sidebar_and_top_bar", 639, false, 0, 0},
    {"at_640_the_sidebar_shows_collapsed", 640, true, 64, 52},
    {"at_979_the_sidebar_is_still_collapsed", 979, true, 64, 52},
    {"at_980_the_setting_expands_it", 980, true, 236, 0},
};

class WindowWidths : public testing::ShellTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WindowWidths, lay_the_shell_out_by_class) {
    const auto& c = GetParam();
    make_stores();
    mount_shell();
    // Resized after mounting, so the case covers a running shell changing its layout and not just
    // a first build at that width.
    resize(c.width);
    EXPECT_EQ(exists(SIDEBAR_TEST_ID), c.has_sidebar);
    EXPECT_EQ(exists(TOP_BAR_TEST_ID), c.has_sidebar);
    EXPECT_EQ(exists("tab-bar"), !c.has_sidebar);
    // At 639 there is no sidebar to measure, so the width of 0 in that row is a filler that is not
    // checked.
    if (c.has_sidebar) {
        EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), c.sidebar_width);
    }
    EXPECT_EQ(rect(TOP_SPACER_TEST_ID).height(), c.top_spacer);
}

INSTANTIATE_TEST_SUITE_P(Sidebar, WindowWidths, ::testing::ValuesIn(WIDTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sidebar, below_980_it_collapses_unless_opened_by_hand_and_the_hand_state_survives_crossing_980) {
    make_stores();
    mount_shell();
    resize(900);
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64) << "collapsed although the setting says expanded";
    // Below 980 px the chord sets the flag for a sidebar opened by hand. The sidebar widens while
    // the setting, which already said expanded, stays as it was and nothing is written.
    h.key("mod+alt+s");
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 236);
    EXPECT_FALSE(settings::use_settings_ctx().get_untracked().sidebar_collapsed);
    EXPECT_EQ(stored_in_file("tolvex.settings"), std::nullopt) << "a toggle below 980 px saves nothing";

    // Sets the setting against the flag, so the next two widths show which one is in force: 1200
    // gives 64 from the setting, 900 gives 236 from the flag.
    settings::update_settings([](settings::Settings& s) { s.sidebar_collapsed = true; });
    resize(1200);
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64) << "wide: the setting decides";
    resize(900);
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 236) << "medium again: still opened by hand";
    EXPECT_TRUE(sidebar_opened_flag()->get_untracked());
}

TEST_F(Sidebar, the_toggle_saves_sidebar_collapsed_only_in_a_wide_window) {
    make_stores();
    mount_shell();
    // The window is wide here, so the press turns the setting from false to true and saves it; the
    // second press turns it back and saves false.
    h.press(find("toggle-sidebar"));
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64);
    EXPECT_EQ(stored_collapsed(), true);
    EXPECT_FALSE(sidebar_opened_flag()->get_untracked()) << "the flag of a medium window is left alone";
    h.press(find("toggle-sidebar"));
    EXPECT_EQ(stored_collapsed(), false);

    // From here the flag goes from false to true at 700 and back to false at 639. The stored
    // setting is false before and after; had one of these two toggles saved it, it would read
    // true.
    resize(700);
    h.press(find("toggle-sidebar"));
    resize(639);
    h.key("mod+alt+s");  // narrow: flips the flag only; nothing shows until the window widens
    EXPECT_EQ(stored_collapsed(), false);
    EXPECT_FALSE(sidebar_opened_flag()->get_untracked());
}

TEST_F(Sidebar, the_sidebar_button_shows_selected_exactly_while_the_sidebar_is_expanded) {
    make_stores();
    mount_shell();
    EXPECT_TRUE(is_selected("toggle-sidebar"));
    h.key("mod+alt+s");
    EXPECT_FALSE(is_selected("toggle-sidebar"));
    // Still collapsed, but now for another reason: the wide window followed the setting, this one
    // follows the flag, which nobody has set. The press below sets it, and the button must follow.
    resize(800);
    EXPECT_FALSE(is_selected("toggle-sidebar"));
    h.press(find("toggle-sidebar"));
    EXPECT_TRUE(is_selected("toggle-sidebar"));
}

TEST_F(Sidebar, an_entry_navigates_and_is_the_only_one_highlighted) {
    make_stores();
    mount_shell();
    EXPECT_TRUE(is_selected("nav-home"));
    h.press(find("nav-radio"));
    EXPECT_EQ(read_route(), Route(RouteKind::Radio));
    // The start page is the one step back, so the press added exactly one entry to the history.
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()});
    // Counting over all entries catches a second highlight that a check of the radio entry alone
    // would let through.
    int selected = 0;
    for (const NavEntry& entry : NAV_ENTRIES)
        selected += is_selected(nav_entry_test_id(entry.route)) ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(is_selected("nav-radio"));
    EXPECT_EQ(h.style_of(find("nav-radio")).background.hex(), "#ebe5fbff");
    EXPECT_EQ(h.style_of(find("nav-radio")).colour.hex(), "#3b1d86ff");
    // Home was selected at the start, so this also shows that its highlight colour went away when
    // the route changed.
    EXPECT_EQ(h.style_of(find("nav-home")).colour.hex(), "#6b6680ff");
    EXPECT_TRUE(h.find_first(fw::testing::by_test_id(PAGE_TITLE_TEST_ID) && by_text("Radio")).has_value());

    h.press(find("nav-radio"));
    EXPECT_EQ(read_history_untracked().back, std::vector<Route>{Route()}) << "pressing the current entry adds nothing";

    // A remote playlist has no row of its own in the sidebar, and the Playlists entry is
    // highlighted for it. A playlist of the user's own, below, highlights none of the entries.
    navigate(Route::remote_playlist("youtube", "PL1"));
    h.settle();
    EXPECT_TRUE(is_selected("nav-playlists"));
    navigate(Route::playlist("local"));
    h.settle();
    for (const NavEntry& entry : NAV_ENTRIES)
        EXPECT_FALSE(is_selected(nav_entry_test_id(entry.route))) << entry.label_key;
}

TEST_F(Sidebar, back_and_forward_are_disabled_at_the_ends_of_the_history) {
    make_stores();
    mount_shell();
    // Looks the button up on each call, so a reading taken after a press reflects the element and
    // style of that moment.
    auto opacity = [this](const char* id) { return h.style_of(find(id)).opacity; };
    EXPECT_TRUE(is_disabled("nav-back"));
    EXPECT_TRUE(is_disabled("nav-forward"));
    EXPECT_FLOAT_EQ(opacity("nav-back"), 0.4f);
    // Pressing the disabled button must do nothing; the route is still the start page.
    h.press(find("nav-forward"));
    EXPECT_EQ(read_route(), Route());

    // History from here: Library puts the start page in back and leaves forward empty. Going back
    // empties back and puts Library in forward, so the two buttons swap states.
    h.press(find("nav-library"));
    EXPECT_FALSE(is_disabled("nav-back"));
    EXPECT_FLOAT_EQ(opacity("nav-back"), 1.0f);
    EXPECT_TRUE(is_disabled("nav-forward"));

    h.press(find("nav-back"));
    EXPECT_EQ(read_route(), Route());
    EXPECT_TRUE(is_disabled("nav-back"));
    EXPECT_FALSE(is_disabled("nav-forward"));
    EXPECT_FLOAT_EQ(opacity("nav-forward"), 1.0f);

    h.press(find("nav-forward"));
    EXPECT_EQ(read_route(), Route(RouteKind::Library));
    h.press(find("nav-back"));
    // Library is waiting in forward at this point. Opening DJ drops it, since it no longer follows
    // from the page shown, and the start page is again the one step back.
    h.press(find("nav-dj"));
    EXPECT_TRUE(is_disabled("nav-forward")) << "a new route empties forward";
    // The bar is rebuilt when the window comes back from narrow, with the same states.
    resize(600);
    // The bar is gone at 600 but the history is not, so the new bar at 640 has to take its states
    // from the history and not start with both buttons disabled.
    EXPECT_FALSE(exists("nav-back"));
    resize(640);
    EXPECT_FALSE(is_disabled("nav-back"));
    EXPECT_TRUE(is_disabled("nav-forward"));
}

TEST_F(Sidebar, the_header_strip_and_the_top_bar_drag_the_window_and_its_buttons_do_not) {
    make_stores();
    mount_shell();
    EXPECT_EQ(fw::ui::drag_region_of(find("sidebar-header").id()), fw::ui::DragRegion::Drag);
    EXPECT_EQ(fw::ui::drag_region_of(find(TOP_BAR_TEST_ID).id()), fw::ui::DragRegion::Drag);
    // The button lies inside a strip that drags the window, so it has to opt out; otherwise a
    // press on it could be taken as the start of a window drag.
    EXPECT_EQ(fw::ui::drag_region_of(find("nav-back").id()), fw::ui::DragRegion::NoDrag);
    // 28 px high in a strip of 52 px, the button is centred by a top of 12, as (52 - 28) / 2 = 12.
    EXPECT_EQ(rect("toggle-sidebar"), QRectF(8, 12, 28, 28));
    EXPECT_EQ(rect("nav-back").left(), 44) << "8 + 28 + 6 of margin + 2 of gap";
    // 44 for the left of the back button, plus its 28 of width and 2 of gap, is 74.
    EXPECT_EQ(rect("nav-forward").left(), 74);
}

TEST_F(Sidebar, with_the_sidebar_collapsed_back_and_forward_stand_clear_of_its_edge) {
    make_stores();
    mount_shell();
    // 640 and 979 are the two ends of the range where the flag decides; at 1200 the setting
    // decides.
    for (const int width : {640, 979, 1200}) {
        resize(width);
        // Toggles only when needed. At 640 and 979 the sidebar is collapsed already and a toggle
        // would open it; at 1200 the setting still says expanded, so here the chord is pressed and
        // saves the setting.
        if (rect(SIDEBAR_TEST_ID).width() != SIDEBAR_COLLAPSED_PX)
            h.key("mod+alt+s");
        h.advance(std::chrono::milliseconds(1000));  // past the collapse's layout animation
        // Stops the test if the sidebar is not collapsed, since the positions below are measured
        // from its edge and would mean nothing.
        ASSERT_EQ(rect(SIDEBAR_TEST_ID).width(), SIDEBAR_COLLAPSED_PX) << width;
        const float edge = float(rect(SIDEBAR_TEST_ID).right());
        EXPECT_EQ(rect("toggle-sidebar"), QRectF(8, 12, 28, 28)) << width;
        // Together with the upper bound two lines down this fixes the gap at exactly 8 px. With
        // the edge at 64 the back button starts at 72 and the forward button at 72 + 28 + 2 = 102.
        // The two bounds are kept apart so a failure tells which way the button is off.
        EXPECT_GE(rect("nav-back").left(), edge + 8) << width;
        EXPECT_EQ(rect("nav-forward").left(), rect("nav-back").right() + 2) << width;
        EXPECT_LE(rect("nav-back").left(), edge + 8) << "just past the edge, not far off: " << width;
    }
    // The window is still 1200 wide and collapsed by the setting, so this toggle expands the
    // sidebar and the buttons return to 44, inside its width.
    h.key("mod+alt+s");
    h.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(rect("nav-back").left(), 44) << "expanded, the buttons keep their place in the sidebar";
}

}  // namespace
}  // namespace tolvex::shell
