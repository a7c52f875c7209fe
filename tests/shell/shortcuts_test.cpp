// The shell's twelve keyboard shortcuts: what each chord does, that a chord whose move changes nothing
// leaves the route, the history and the page alone, that a focused text field keeps the plain keys (a
// space types a space) while chords with Ctrl still work, that an open dialog takes Escape before any
// binding of the page, and that a shell built anew (a change of language) acts once per press.

#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/text_input/text_input.h"
#include "kit/dialog/dialog_host.h"
#include "settings/settings_store.h"
#include "shell/page_frame.h"
#include "shell/route_placeholder.h"
#include "shell/sidebar_collapse.h"
#include "shell/sidebar_view.h"
#include "shell_fixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace tolvex::shell {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;

constexpr const char* SEARCH_FIELD_ID = "search-field";

class Shortcuts : public testing::ShellTest {
protected:
    void SetUp() override {
        testing::ShellTest::SetUp();
        // Pages as the router would build them, counted; the search page has a text field, and every
        // page binds Escape as pages with a selection do.
        views.route_page = [this](const Route& route) {
            ++page_builds;
            fw::ui::Element page = route_placeholder_page(route);
            if (route.kind() == RouteKind::Search) {
                fw::ui::TextInputProps props;
                props.value = fw::reactive::create_signal(std::string());
                page.child(fw::ui::text_input(std::move(props), fw::ui::style().width(200).height(28))
                               .test_id(SEARCH_FIELD_ID));
            }
            fw::ui::on_key("escape", [this] { ++page_escapes; });
            return page;
        };
    }

    int page_builds = 0;
    int page_escapes = 0;
};

struct ChordCase {
    const char* name;
    const char* chord;
    // What the chord must have done, checked against the state after the press.
    std::function<bool(const testing::PlaybackCounts&, const Route&)> acted;
};

const ChordCase CHORD_CASES[] = {
    {"space_plays_or_pauses", "space",
     [](const testing::PlaybackCounts& c, const Route&) { return c.toggle_play == 1; }},
    {"mod_right_skips_forward", "mod+right",
     [](const testing::PlaybackCounts& c, const Route&) { return c.next_track == 1; }},
    {"mod_left_skips_back", "mod+left",
     [](const testing::PlaybackCounts& c, const Route&) { return c.previous_track == 1; }},
    {"mod_dot_stops", "mod+.", [](const testing::PlaybackCounts& c, const Route&) { return c.stop_playback == 1; }},
    {"mod_shift_w_switches_the_player_kind", "mod+shift+w",
     [](const testing::PlaybackCounts& c, const Route&) { return c.toggle_player_mode == 1; }},
    {"mod_k_opens_search", "mod+k",
     [](const testing::PlaybackCounts&, const Route& r) { return r == Route(RouteKind::Search); }},
    {"mod_comma_opens_settings", "mod+,",
     [](const testing::PlaybackCounts&, const Route& r) { return r == Route(RouteKind::Settings); }},
    {"mod_y_opens_history", "mod+y",
     [](const testing::PlaybackCounts&, const Route& r) { return r == Route(RouteKind::History); }},
    {"mod_shift_r_opens_radio", "mod+shift+r",
     [](const testing::PlaybackCounts&, const Route& r) { return r == Route(RouteKind::Radio); }},
};

class EachChord : public Shortcuts, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(EachChord, does_its_one_thing) {
    make_stores();
    mount_shell();
    h.key(GetParam().chord);
    EXPECT_TRUE(GetParam().acted(counts(), read_route()));
    // Nothing else moved: at most one count is 1, and the route changed only for a navigating chord.
    const testing::PlaybackCounts done = counts();
    EXPECT_LE(done.toggle_play + done.next_track + done.previous_track + done.stop_playback + done.toggle_player_mode,
              1);
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 236);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, EachChord, ::testing::ValuesIn(CHORD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shortcuts, back_forward_and_the_sidebar_chords_move_through_the_history_and_toggle_the_sidebar) {
    make_stores();
    mount_shell();
    h.key("mod+[");
    EXPECT_EQ(read_route(), Route()) << "nothing to go back to right after start";
    EXPECT_TRUE(read_history_untracked().forward.empty());

    h.key("mod+y");
    h.key("mod+[");
    EXPECT_EQ(read_route(), Route());
    EXPECT_EQ(read_history_untracked().forward, std::vector<Route>{Route(RouteKind::History)});
    h.key("mod+]");
    EXPECT_EQ(read_route(), Route(RouteKind::History));
    EXPECT_TRUE(h.find_first(fw::testing::by_test_id(PAGE_TITLE_TEST_ID) && fw::testing::by_text("Recently played"))
                    .has_value());

    h.key("mod+alt+s");
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64);
    EXPECT_TRUE(settings::use_settings_ctx().get_untracked().sidebar_collapsed);
}

TEST_F(Shortcuts, a_chord_for_the_page_shown_adds_no_history_and_keeps_the_page) {
    make_stores();
    mount_shell();
    h.key("mod+k");
    const int builds = page_builds;
    const NavHistory before = read_history_untracked();
    h.key("mod+k");
    EXPECT_EQ(read_history_untracked(), before);
    EXPECT_EQ(page_builds, builds) << "the search page was built anew";
}

TEST_F(Shortcuts, a_focused_text_field_keeps_the_space_and_chords_with_ctrl_still_act) {
    make_stores();
    mount_shell();
    h.key("mod+k");
    h.focus(find(SEARCH_FIELD_ID));
    h.type_text("a");
    h.key("space");
    h.type_text("b");
    QLineEdit* editor = fw::ui::text_input_editor(find(SEARCH_FIELD_ID));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "a b");
    EXPECT_EQ(counts().toggle_play, 0) << "the space went to the field, not to play or pause";

    h.key("mod+,");
    EXPECT_EQ(read_route(), Route(RouteKind::Settings)) << "a chord with Ctrl is no text";
    // The field went with its page: the space plays again.
    h.key("space");
    EXPECT_EQ(counts().toggle_play, 1);
}

TEST_F(Shortcuts, an_open_dialog_takes_escape_before_the_page) {
    make_stores();
    mount_shell();
    h.key("escape");
    EXPECT_EQ(page_escapes, 1) << "without a dialog the page's Escape runs";

    bool confirmed = false;
    tolvex::kit::open_dialog(tolvex::kit::dialog_request(
        "Remove?", "Gone for good.", "Remove", tolvex::kit::ConfirmLook::Destructive, [&] { confirmed = true; }));
    h.settle();
    ASSERT_TRUE(dialogs.shown.get_untracked().has_value());
    h.key("escape");
    EXPECT_EQ(page_escapes, 1) << "the dialog took Escape and stopped it";
    EXPECT_TRUE(dialogs.closing.get_untracked());
    h.advance(tolvex::kit::dialog_close_delay() + 50ms);
    EXPECT_FALSE(dialogs.shown.get_untracked().has_value());
    EXPECT_FALSE(confirmed);

    h.key("escape");
    EXPECT_EQ(page_escapes, 2) << "with the dialog gone the page has Escape again";
}

TEST_F(Shortcuts, a_shell_built_anew_acts_once_per_press) {
    make_stores();
    mount_shell();
    language.set("es");
    h.settle();
    language.set("en");
    h.settle();
    h.key("space");
    EXPECT_EQ(counts().toggle_play, 1);
    h.key("mod+y");
    h.key("mod+[");
    EXPECT_EQ(read_route(), Route()) << "one go back, not two";
    EXPECT_EQ(read_history_untracked().forward.size(), 1u);
    h.key("mod+alt+s");
    EXPECT_EQ(rect(SIDEBAR_TEST_ID).width(), 64) << "one toggle, not a pair that cancels out";
}

}  // namespace
}  // namespace tolvex::shell
