// The library page lists the library, counts it, narrows it by filter text and source, shows its empty
// state and notices, follows imports without leaving the page, and reports imports as toasts.

#include "pages/library/library_page.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/text_block.h"
#include "framework/ui/text_input/text_input.h"
#include "pages/frame/add_music.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/source_tabs.h"
#include "pages/library/library_items.h"
#include "pages/tracks/row_actions.h"
#include "radio/radio_store.h"
#include "radio/station_json.h"
#include "support/temp_folder.h"

#include <QLineEdit>

namespace tolvex::pages::testing {
namespace {

// Mounting is kept apart from filling the stores, so a test calls init_stores first and show after
// it. Later changes to the library go through its signal and need h.settle() before the rows are
// read again.
class LibraryPage : public PageTest {
protected:
    void show() { mount_page(library_page); }
};

// Starts from the shared song() and overwrites just the three texts that the filter searches. The
// id is copied, while the other arguments are moved into place.
Track tagged(std::string id, std::string title, std::string artist, std::string album, std::string source = "local") {
    Track t = song(id, std::move(source));
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.album = std::move(album);
    return t;
}

TEST(LibraryFilter, keeps_tracks_by_source_and_by_trimmed_lower_cased_text_in_title_artist_or_album) {
    const std::vector<Track> items = {
        tagged("a", "Blue Monday", "New Order", "Power"),
        tagged("b", "Heroes", "David Bowie", "HEROES LIVE", "youtube"),
        tagged("c", "Song", "Band", "Album"),
    };
    // Both conditions must hold at once. "song" with the youtube source gives nothing: track c has
    // the word but is local, and track b is from youtube but lacks the word. In "  LIVE " the
    // trimmed, lower-cased "live" is found in "HEROES LIVE", and the two spaces of "blue  monday"
    // do not match the single one in "Blue Monday".
    const struct {
        const char* filter;
        const char* source;
        std::vector<std::string> ids;
    } cases[] = {
        {"", "all", {"a", "b", "c"}}, {"   ", "all", {"a", "b", "c"}},  // spaces only filter nothing
        {"  LIVE ", "all", {"b"}},                                      // trimmed, any case, found in the album
        {"order", "all", {"a"}},                                        // artist
        {"blue  monday", "all", {}},                                    // inner white space as typed
        {"local:", "all", {}},                                          // ids and locators are not searched
        {"", "youtube", {"b"}},       {"", "Youtube", {}},              // sources compare byte for byte
        {"song", "youtube", {}},
    };
    for (const auto& c : cases) {
        // Names the filter and the source in a failure, since the cases share one expectation.
        SCOPED_TRACE(std::string(c.filter) + " / " + c.source);
        EXPECT_EQ(tracks::testing::ids_of(library_filtered(items, c.filter, c.source)), c.ids);
    }
}

TEST(LibraryFilter, the_notice_says_no_stations_only_for_the_radio_tab_without_a_filter) {
    // A true first argument gives no notice, whatever tab is chosen. With false, the tab and the
    // filter decide: a filter of spaces counts as none, so radio gets its own notice, while a real
    // filter or another source falls back to NoMatches.
    EXPECT_EQ(library_notice(true, "radio", ""), LibraryNotice::None);
    EXPECT_EQ(library_notice(false, "radio", "  "), LibraryNotice::NoStations);
    EXPECT_EQ(library_notice(false, "radio", "x"), LibraryNotice::NoMatches);
    EXPECT_EQ(library_notice(false, "spotify", ""), LibraryNotice::NoMatches);
}

TEST(LibraryFilter, an_extra_track_with_a_library_id_is_listed_once) {
    // The second list is checked against the ids of the first, not against itself: the extra "b"
    // is dropped because the library has it, yet both copies of "r1" stay.
    const auto items =
        library_items({song("a"), song("b")}, {song("b", "radio"), song("r1", "radio"), song("r1", "radio")});
    EXPECT_EQ(tracks::testing::ids_of(items), (std::vector<std::string>{"a", "b", "r1", "r1"}));
    // The library's own track wins over the extra one with the same id, so its source is still
    // "local" and not "radio".
    EXPECT_EQ(items[1].source, "local");
}

TEST_F(LibraryPage, lists_the_library_with_its_count_and_follows_it) {
    init_stores(songs(3));
    show();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(shows_text("3 tracks"));
    // Replaces the whole list in the signal the page reads. The page has to follow without being
    // mounted again, and the count has to change from the plural to the singular.
    library::use_library().tracks.set({song("only")});
    h.settle();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(shows_text("1 track"));
    EXPECT_TRUE(row_of("only").is_alive());
}

TEST_F(LibraryPage, an_empty_library_shows_the_empty_state_with_add_music_under_the_filter_row) {
    init_stores();
    show();
    EXPECT_TRUE(shows_text("Nothing here yet"));
    EXPECT_TRUE(h.find_first(by_test_id("filter-field")));
    // One Add music in the header, one in the empty state.
    EXPECT_EQ(h.find_all(by_test_id(ADD_MUSIC_TEST_ID)).size(), 2u);
    EXPECT_TRUE(rows().empty());
    // The same mounted page must leave the empty state once tracks arrive.
    library::use_library().tracks.set(songs(2));
    h.settle();
    EXPECT_FALSE(shows_text("Nothing here yet"));
    EXPECT_EQ(rows().size(), 2u);
}

// While selecting, the bar stays right under the header and a notice comes under it.
TEST_F(LibraryPage, the_selection_bar_stands_above_the_no_matches_notice) {
    // Both tracks are local, so choosing the youtube tab leaves no rows and brings up the notice
    // while the selection is still on.
    init_stores({song("a1"), song("a2")});
    show();
    press("select-mode");
    press("source-tab-youtube");
    // The fake clock is moved on before the rectangles are read, because the test compares
    // positions and not just presence.
    h.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(shows_text("No matches"));
    const QRectF bar = h.rect(h.find(by_test_id("selection-count")));
    const QRectF notice = h.rect(h.find(by_test_id(LIBRARY_NOTICE_TEST_ID)));
    EXPECT_LT(bar.bottom(), notice.top());
}

TEST_F(LibraryPage, typing_a_filter_and_choosing_sources_narrow_the_list_and_show_the_notices) {
    init_stores({song("a1"), song("a2"), song("y1", "youtube")});
    show();
    h.focus(h.find(by_test_id("filter-field")));
    // Typed in capitals to show that case does not matter: a1 and a2 match, y1 does not.
    h.type_text("TITLE A");
    h.settle();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(shows_text("3 tracks")) << "the count ignores the filter";

    // The typed filter stays in force when the source changes. y1 is a youtube track, but it fails
    // the text, so nothing is left.
    press("source-tab-youtube");
    EXPECT_TRUE(shows_text("No matches"));
    EXPECT_TRUE(rows().empty());

    press("source-tab-radio");
    EXPECT_TRUE(shows_text("No matches")) << "the filter is not blank";
    // The tabs were pressed in between, so the field is focused again before the keys are sent.
    // Selecting all and deleting empties the filter while the radio tab stays chosen, which turns
    // the notice from "No matches" into "No saved stations".
    h.focus(h.find(by_test_id("filter-field")));
    h.key("mod+a");
    h.key("backspace");
    h.settle();
    EXPECT_TRUE(shows_text("No saved stations"));

    press("source-tab-all");
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_FALSE(h.find_first(by_test_id(LIBRARY_NOTICE_TEST_ID)));
}

TEST_F(LibraryPage, a_finished_import_toasts_the_counts_of_added_and_unreadable_files_and_a_failed_one_its_error) {
    init_stores();
    // The number in the toast is the result's own count, not the length of its track list: 12 with
    // an empty list still reads "Added 12 tracks", and 0 with one track in the list gives no
    // toast. Unreadable files alone make an error toast; together with added ones they are
    // appended to the success toast. With 5 unreadable and 3 named, the rest is 5 - 3 = 2, hence
    // "and 2 more".
    const struct {
        std::expected<library::ImportResult, library::ImportError> outcome;
        std::vector<tracks::testing::SeenToast> toasts;
    } cases[] = {
        {library::ImportResult{1, {song("x")}}, {{kit::ToastKind::Success, "Added 1 track"}}},
        {library::ImportResult{12, {}}, {{kit::ToastKind::Success, "Added 12 tracks"}}},
        {library::ImportResult{0, {song("x")}}, {}},
        {library::ImportResult{2, {}, 3},
         {{kit::ToastKind::Success, "Added 2 tracks \u00b7 3 files could not be read"}}},
        {library::ImportResult{1, {song("x")}, 1},
         {{kit::ToastKind::Success, "Added 1 track \u00b7 1 file could not be read"}}},
        {library::ImportResult{0, {song("x")}, 2}, {{kit::ToastKind::Error, "2 files could not be read"}}},
        // The first few are named, the rest counted.
        {library::ImportResult{0, {}, 1, {"cut.flac"}},
         {{kit::ToastKind::Error, "1 file could not be read: cut.flac"}}},
        {library::ImportResult{3, {}, 5, {"a.mp3", "b.ogg", "c.wav"}},
         {{kit::ToastKind::Success,
           "Added 3 tracks \u00b7 5 files could not be read: a.mp3, b.ogg, c.wav and 2 more"}}},
        {std::unexpected(library::ImportError{library::ImportErrorKind::PickerFailed, "no picker"}),
         {{kit::ToastKind::Error, "no picker"}}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because the comparison is with the full list of toasts seen; for
        // one case that list must be empty.
        toasts.seen.clear();
        report_import(c.outcome);
        EXPECT_EQ(toasts.seen, c.toasts);
    }
}

// Twenty tracks at a wide and a narrow window: the header, the filter row and the rows stay inside the
// window (the narrow one wraps the actions and the chooser instead of cutting them off). With
// TOLVEX_SCREENSHOT_DIR set, the pictures of the page alone are kept as library-page-<width>x800.png.
class LibraryPicture : public PageTest, public ::testing::WithParamInterface<int> {
protected:
    // GetParam() is static in GoogleTest, so it can be used here while the base that takes the
    // window size is still being built.
    LibraryPicture() : PageTest({.width = GetParam(), .height = 800}) {}
};

TEST_P(LibraryPicture, twenty_tracks_fit_the_window) {
    std::vector<Track> twenty;
    const char* const artists[] = {"Aurora Lane", "The Night Owls", "Kenji Mori", "Lila Grey"};
    // The index spreads the values over the rows: i = 7 gives "Song number 8", artist 7 % 4 = 3
    // "Lila Grey", album 'A' + 7 % 5 = "Album C" and 120,000 + 49,000 = 169,000 ms.
    for (int i = 0; i < 20; ++i) {
        Track t = song("p" + std::to_string(i));
        t.title = "Song number " + std::to_string(i + 1);
        t.artist = artists[i % 4];
        t.album = "Album " + std::string(1, static_cast<char>('A' + i % 5));
        t.duration_ms = 120'000 + static_cast<std::uint64_t>(i) * 7'000;
        twenty.push_back(t);
    }
    init_stores(twenty);
    mount_page(library_page);
    // The layout has to come to rest before any rectangle is measured or the picture is taken.
    h.advance(std::chrono::milliseconds(600));
    h.settle();
    const double width = GetParam();
    for (const char* id : {"page-title", "add-music", "select-mode", "filter-field", "source-tabs"}) {
        const QRectF r = h.rect(h.find(by_test_id(id)));
        EXPECT_GE(r.left(), 0.0) << id;
        // Half a pixel is allowed for fractional layout positions. Only the left and right edges
        // are checked, since the window's width is what varies.
        EXPECT_LE(r.right(), width + 0.5) << id;
    }
    // The bound is 8 and not 20, so the test does not demand that all twenty rows exist at once.
    EXPECT_GE(rows().size(), 8u);
    // Without the variable getenv returns null and no picture is written. The width is part of the
    // file name, so the two runs do not overwrite each other.
    if (const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR")) {
        EXPECT_TRUE(
            h.save_png(std::filesystem::path(folder) / ("library-page-" + std::to_string(GetParam()) + "x800.png")));
    }
}

// Applies to every TEST_P of LibraryPicture, including the one defined below, so each of them runs
// once at 1200 px and once at 600 px.
INSTANTIATE_TEST_SUITE_P(Widths, LibraryPicture, ::testing::Values(1200, 600));

// In Portuguese, whose words run long: the filter's placeholder and every source tab's name stand whole;
// at 600 px the strip scrolls sideways (a vertical wheel turn too: nothing above it scrolls), up to its
// last tab.
TEST_P(LibraryPicture, the_portuguese_placeholder_and_the_source_tabs_are_whole) {
    // TOLVEX_TEST_SOURCE_DIR must be set for this test, as a path cannot be made from a null
    // pointer.
    const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "assets/locales";
    // The installer is given one JSON object keyed by language, so the file's text is wrapped as
    // the value of "pt-BR".
    ASSERT_TRUE(
        fw::i18n::install_locale_tables("{\"pt-BR\": " + tolvex::testing::read_file(source / "pt-BR.json") + "}"));
    fw::i18n::set_language("pt-BR");
    init_stores({song("a1")});
    mount_page(library_page);
    h.advance(std::chrono::milliseconds(600));
    QLineEdit* editor = fw::ui::text_input_editor(h.find(by_test_id("filter-field")));
    // The editor is dereferenced below, so a null one has to end the test here.
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->placeholderText().toStdString(), "Filtrar por título, artista ou álbum");
    // The room for text is the contents rectangle without the text margins. The placeholder must
    // fit with 4 px to spare.
    const QRect room = editor->contentsRect().marginsRemoved(editor->textMargins());
    EXPECT_LE(editor->fontMetrics().horizontalAdvance(editor->placeholderText()), room.width() - 4);
    // The labels are looked up across the whole page, so each is matched to a tab by whether its
    // centre lies inside the tab's rectangle.
    for (const auto& tab : h.find_all(fw::testing::by_class(SOURCE_TAB_CLASS)))
        for (const auto& label : h.find_all(fw::testing::by_kind(fw::ui::ElementKind::Text)))
            if (h.rect(tab).contains(h.rect(label).center())) {
                // Measuring without limits gives the width the text wants. A label laid out
                // narrower than that would be cut off.
                EXPECT_GE(h.rect(label).width() + 0.5,
                          fw::ui::ElementStore::current().node(label.id()).text->measure({}).width)
                    << fw::ui::ElementStore::current().node(label.id()).text->text();
            }
    const QRectF strip = h.rect(h.find(by_test_id(SOURCE_TABS_TEST_ID)));
    const QRectF last = h.rect(h.find(by_test_id("source-tab-radio")));
    // Scrolling is tried only when the last tab runs past the window's edge; where the strip
    // already fits, there is nothing to scroll.
    if (last.right() > GetParam()) {
        h.wheel(strip.center(), {.dy = 30});
        EXPECT_LE(h.rect(h.find(by_test_id("source-tab-radio"))).right(), GetParam() + 0.5);
    }
    // The language outlives the test, and other tests here look for English texts, so it is put
    // back.
    fw::i18n::set_language("en");
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

TEST_F(LibraryPage, the_radio_tab_lists_the_saved_stations_and_removing_one_drops_it_from_the_saved_list) {
    // The store is reset before the stations are written to storage and the page is mounted, so
    // that stations left by another test do not show up. It is reset again at the end for the same
    // reason.
    radio::reset_radio_store_for_tests();
    radio::Station station;
    station.uuid = "j1";
    station.name = "Jazz Radio";
    station.url = "http://s/j1";
    // Written with the program's own serialiser, so the stored text has the form the store reads
    // back.
    ASSERT_TRUE(memory().set(radio::SAVED_STATIONS_KEY, radio::saved_stations_text({station})).has_value());
    init_stores({song("a1")});
    show();
    press("source-tab-radio");
    // One row, because the local track a1 does not belong to this tab.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(shows_text("Jazz Radio"));
    EXPECT_FALSE(shows_text("No saved stations"));

    // A station's track id is "radio:" followed by its uuid, here j1. The general removal for
    // tracks takes it and has to reach the saved stations.
    const std::vector<std::string> ids{"radio:j1"};
    tracks::remove_tracks_from_library(ids);
    h.settle();
    // Removing the last station stores an empty list; the key itself stays.
    EXPECT_EQ(stored(radio::SAVED_STATIONS_KEY), std::optional<std::string>("[]"));
    EXPECT_TRUE(shows_text("No saved stations"));
    radio::reset_radio_store_for_tests();
}

}  // namespace
}  // namespace tolvex::pages::testing
