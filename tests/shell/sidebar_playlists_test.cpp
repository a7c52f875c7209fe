// The sidebar's playlists: a new playlist comes last in the sidebar and in "tolvex.playlists" and opens;
// the rows are keyed, so renaming, editing or reordering playlists rebuilds no row and changes only the
// row concerned; the in-place rename field keeps the keys it edits; and the playlist equality.

#include "shell/sidebar_playlists.h"

#include "framework/ui/input/window_input.h"
#include "framework/ui/text_input/text_input.h"
#include "library/playlist_writers.h"
#include "shell/nav_entries.h"
#include "shell/playlist_rename.h"
#include "shell_fixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tolvex::shell {
namespace {

namespace fw = framework;
using fw::testing::by_class;
using fw::testing::by_label;
using fw::testing::by_text;

// Builds a playlist with no tracks and no origin. The creation time defaults to 1, so records made
// here differ only in what a test passes or changes later.
Playlist playlist(std::string id, std::string name, std::uint64_t created_ms = 1) {
    Playlist p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.created_ms = created_ms;
    return p;
}

class SidebarPlaylists : public testing::ShellTest {
protected:
    // Gives the row names from top to bottom. It reads the accessibility label, not the drawn
    // text, so it does not depend on a name being painted. Ordering by measured top edge makes the
    // result show where rows stand on screen, whatever order the lookup returns them in.
    std::vector<std::string> row_labels() {
        std::vector<std::pair<double, std::string>> rows;
        for (const auto& row : h.find_all(by_class(PLAYLIST_ROW_CLASS)))
            rows.emplace_back(h.rect(row).top(), fw::ui::ElementStore::current().node(row.id()).accessibility.label);
        // Pairs sort by top edge first and by label on a tie, so two rows laid out at the same
        // height would come out alphabetically.
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> labels;
        for (auto& [top, label] : rows)
            labels.push_back(label);
        return labels;
    }
    // A running count, so a test takes a reading after mounting and compares later readings with
    // it; the builds of the first mount then drop out.
    std::uint64_t row_builds() { return h.counters().keyed_row_builds; }
    // Reads the names back from the stored JSON, in stored order, so a test can tell a saved
    // change from one that lives in memory alone. Nothing stored and a stored empty list both give
    // an empty vector.
    std::vector<std::string> stored_names() {
        const auto text = stored_in_file("tolvex.playlists");
        std::vector<std::string> names;
        if (text)
            for (const auto& record : nlohmann::json::parse(*text))
                names.push_back(record["name"]);
        return names;
    }
};

TEST_F(SidebarPlaylists, a_new_playlist_comes_last_in_the_sidebar_and_in_storage_and_its_row_is_the_current_one) {
    make_stores({playlist("p1", "Road"), playlist("p2", "Focus")});
    mount_shell();
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Road", "Focus"}));
    h.press(find(NEW_PLAYLIST_TEST_ID));
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Road", "Focus", "New playlist"}));
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Road", "Focus", "New playlist"}));
    // The id of a new playlist is made by the code under test, so it is read back from the last
    // record before the route and the row can be checked.
    const std::string id = library::read_playlists().back().id;
    EXPECT_EQ(read_route(), Route::playlist(id));
    EXPECT_TRUE(fw::ui::has_state(find(playlist_row_test_id(id)).states(), fw::ui::State::Selected));
    for (const NavEntry& entry : NAV_ENTRIES)
        EXPECT_FALSE(fw::ui::has_state(find(nav_entry_test_id(entry.route)).states(), fw::ui::State::Selected));
    EXPECT_GT(rect(playlist_row_test_id(id)).top(), rect(playlist_row_test_id("p2")).top());

    // A second press gives a second playlist of the same name. Indexes 0 and 1 are the seeded
    // playlists, 2 and 3 the new ones; their ids must differ because rows and routes are found by
    // id, not by name.
    h.press(find(NEW_PLAYLIST_TEST_ID));
    const auto all = library::read_playlists();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NE(all[2].id, all[3].id);
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Road", "Focus", "New playlist", "New playlist"}));
}

TEST_F(SidebarPlaylists, renaming_changes_only_that_row_and_rebuilds_none) {
    make_stores({playlist("p1", "Road"), playlist("p2", "Focus"), playlist("p3", "Sleep")});
    mount_shell();
    const auto builds = row_builds();
    // Held across the rename so that the element itself can be compared afterwards: a row torn
    // down and built again with the same text would still pass a check of labels.
    const auto first_row = find(playlist_row_test_id("p1"));
    EXPECT_TRUE(library::rename_playlist("p2", "Deep focus"));
    h.settle();
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Road", "Deep focus", "Sleep"}));
    EXPECT_TRUE(has_text("Deep focus"));
    // The capital F matters: "Deep focus" does not contain "Focus", so this fails if the old label
    // is still drawn somewhere.
    EXPECT_FALSE(has_text("Focus"));
    EXPECT_EQ(row_builds(), builds);
    EXPECT_EQ(find(playlist_row_test_id("p1")), first_row) << "the other rows keep their elements";

    // Adding a track, writing an equal list and reordering rebuild nothing either.
    Track track;
    track.id = "local:1";
    EXPECT_EQ(library::add_to_playlist("p1", {track}), 1u);
    // Writes back a list with the same contents. The row count below would rise if a mere write,
    // without a change, rebuilt rows.
    library::use_library().playlists.set(library::read_playlists());
    auto reordered = library::use_library().playlists.get_untracked();
    // Road, Deep focus, Sleep becomes Sleep, Deep focus, Road. The keys are the same three ids, so
    // the rows have to move and none may be built.
    std::reverse(reordered.begin(), reordered.end());
    library::use_library().playlists.set(reordered);
    h.settle();
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Sleep", "Deep focus", "Road"}));
    EXPECT_EQ(row_builds(), builds);

    // Deleting the playlist shown removes its row and leaves the route alone.
    navigate(Route::playlist("p3"));
    // The route still names p3 after its record is gone, so a page can be asked to show a playlist
    // id that no longer exists.
    library::delete_playlist("p3");
    h.settle();
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Deep focus", "Road"}));
    EXPECT_EQ(read_route(), Route::playlist("p3"));
}

TEST_F(SidebarPlaylists, a_double_press_renames_in_place_and_a_space_types_into_the_field) {
    make_stores({playlist("p1", "Road"), playlist("p2", "Focus")});
    mount_shell();
    const auto builds = row_builds();
    // One call stands for the double press. It has two effects checked here: the rename field
    // opens, and the route at the end of the test is p1.
    h.press(find(playlist_row_test_id("p1")), {.click_count = 2});
    h.settle();
    ASSERT_TRUE(exists(RENAME_FIELD_TEST_ID));
    EXPECT_EQ(h.focused(), find(RENAME_FIELD_TEST_ID));
    // Typed without a click or a selection first. "Road" plus " trip" gives "Road trip", which
    // holds only if the field opens with the caret at the end and nothing selected; a selected
    // name would have been replaced.
    h.type_text(" trip");
    h.key("enter");
    EXPECT_FALSE(exists(RENAME_FIELD_TEST_ID));
    EXPECT_EQ(row_labels(), (std::vector<std::string>{"Road trip", "Focus"}));
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Road trip", "Focus"}));
    EXPECT_EQ(counts().toggle_play, 0) << "the space went into the field, not to the play/pause shortcut";
    EXPECT_EQ(row_builds(), builds);
    EXPECT_EQ(read_route(), Route::playlist("p1")) << "the first press of the double press opened the playlist";
}

TEST_F(SidebarPlaylists, escape_leaves_the_name_and_a_blank_name_keeps_the_old_one) {
    make_stores({playlist("p1", "Road")});
    mount_shell();
    h.press(find(playlist_row_test_id("p1")), {.click_count = 2});
    h.settle();
    h.type_text("xyz");
    h.key("escape");
    EXPECT_FALSE(exists(RENAME_FIELD_TEST_ID));
    EXPECT_EQ(row_labels(), std::vector<std::string>{"Road"});

    // Opens the field again on the same row, which also shows that Escape left the row able to be
    // renamed.
    h.press(find(playlist_row_test_id("p1")), {.click_count = 2});
    h.settle();
    QLineEdit* editor = fw::ui::text_input_editor(find(RENAME_FIELD_TEST_ID));
    ASSERT_NE(editor, nullptr);
    // The spaces must replace the name. Without the selection the field would hold "Road" with
    // spaces behind it, which is not a blank name, and the case would go untested.
    editor->selectAll();
    h.type_text("   ");
    h.key("enter");
    EXPECT_EQ(row_labels(), std::vector<std::string>{"Road"});
}

TEST_F(SidebarPlaylists, collapsed_rows_keep_their_icons_and_names_and_the_section_header_goes) {
    make_stores({playlist("p1", "Road")});
    mount_shell();
    h.key("mod+alt+s");
    EXPECT_TRUE(exists(playlist_row_test_id("p1")));
    EXPECT_FALSE(has_text("Road"));
    // The name is no longer drawn, yet a lookup by accessibility label still leads to the same
    // row.
    EXPECT_EQ(h.find(by_label("Road")), find(playlist_row_test_id("p1")));
    EXPECT_FALSE(exists(NEW_PLAYLIST_TEST_ID));
    EXPECT_EQ(rect(playlist_row_test_id("p1")).width(), 64 - 1 - 24)
        << "the box less its right border and the column's padding";
    // Renamed while no text is shown, so the label that appears on expanding has to come from the
    // current record and not from the one the row was first built with.
    EXPECT_TRUE(library::rename_playlist("p1", "Night"));
    h.key("mod+alt+s");
    EXPECT_TRUE(has_text("Night")) << "expanding shows the current name";
}

TEST_F(SidebarPlaylists, with_no_playlists_the_heading_and_button_show_and_no_row) {
    make_stores();
    mount_shell();
    EXPECT_TRUE(h.find_all(by_class(PLAYLIST_ROW_CLASS)).empty());
    EXPECT_TRUE(has_text("PLAYLISTS"));
    EXPECT_EQ(h.find(by_label("New playlist")), find(NEW_PLAYLIST_TEST_ID));
    EXPECT_EQ(rect(NEW_PLAYLIST_TEST_ID).size(), QSizeF(28, 28));
}

// One difference to apply to a copy of a playlist, and whether the two must still count as equal.
struct EqCase {
    const char* name;
    std::function<void(Playlist&)> change;
    bool equal;
};

// Apart from the first, which changes nothing, each case alters one field, so a comparison that
// skips that field fails under the case's name. The case with a changed track title calls front()
// and relies on the test body putting one track in.
const EqCase EQ_CASES[] = {
    {"equal_fields_in_different_records", [](Playlist&) {}, true},
    {"created_ms_differs", [](Playlist& p) { p.created_ms = 2; }, false},
    {"name_differs_by_case", [](Playlist& p) { p.name = "road"; }, false},
    {"a_track_id_more", [](Playlist& p) { p.track_ids.push_back("x"); }, false},
    {"a_kept_track_differs", [](Playlist& p) { p.tracks.front().title = "B"; }, false},
    {"origin_set_on_one_side",
     [](Playlist& p) {
         p.origin = Origin{"youtube", "PL"};
     },
     false},
};

class PlaylistEq : public ::testing::TestWithParam<EqCase> {};

TEST_P(PlaylistEq, compares_every_field) {
    Playlist a = playlist("p1", "Road");
    Track t;
    t.id = "t";
    t.title = "A";
    a.tracks.push_back(t);
    // The copy is taken after the track is added, so both sides start with equal contents in
    // separate objects.
    Playlist b = a;
    GetParam().change(b);
    // Compared both ways round: with an origin set on b alone, the first call has it on the right
    // and the second on the left, which catches a check that looks at one side only.
    EXPECT_EQ(playlist_eq(a, b), GetParam().equal);
    EXPECT_EQ(playlist_eq(b, a), GetParam().equal);
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SidebarPlaylists, PlaylistEq, ::testing::ValuesIn(EQ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::shell
