// The local side of the search page over generated, tagged files in the scan home: the first visit scans
// once and shows the scanning state, then the files under their live count; typing narrows at once; a
// pressed row plays; "Look again" shows the looking row; with nothing found the add-music notice, and
// with a query that matches nothing the no-results notice.

#include "library/test_audio_files.h"
#include "player/store/player_store.h"
#include "search_fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

namespace tolvex::pages::testing {
namespace {

namespace fs = std::filesystem;

class SearchLocalTest : public SearchTest {
protected:
    static const fs::path& tone(const std::string& title) {
        static tolvex::testing::TempFolder folder("tolvex-search-tones");
        static std::map<std::string, fs::path> made;
        auto found = made.find(title);
        if (found == made.end()) {
            const fs::path path = folder / (title + ".mp3");
            EXPECT_TRUE(tolvex::testing::make_audio_file(path, {title, "Scan Artist", "Scan Album"}, 0.5));
            found = made.emplace(title, path).first;
        }
        return found->second;
    }
    void add_file(const std::string& name, const std::string& title) {
        fs::create_directories(scan_home.path() / "Music");
        fs::copy_file(tone(title), scan_home.path() / "Music" / name);
    }
    std::string count_text() {
        const std::string dump = h.dump_text(h.find(by_test_id(SEARCH_LOCAL_COUNT_TEST_ID)));
        const auto start = dump.find("text=\"");
        return start == std::string::npos ? dump : dump.substr(start + 6, dump.rfind('"') - start - 6);
    }
    // Records what the area shows on every change, with the scan flag at that moment: a scan ends within
    // one settle, so its states are seen here rather than between steps.
    void record_views() {
        framework::reactive::create_effect([this] {
            const SearchView view = search_view_state(state);
            const bool looking = library::local_found_signal().scanning.get();
            seen.emplace_back(view.kind, looking);
        });
    }
    bool saw(SearchView::Kind kind, bool looking) {
        return std::find(seen.begin(), seen.end(), std::pair(kind, looking)) != seen.end();
    }
    std::vector<std::pair<SearchView::Kind, bool>> seen;
};

TEST_F(SearchLocalTest, the_first_visit_scans_then_lists_the_files_under_their_count_and_typing_narrows) {
    init_stores();
    add_file("one.mp3", "Morning Tone");
    add_file("two.mp3", "Evening Tone");
    mount_page([this] {
        state = new_search_state();
        record_views();
        return search_page(state);
    });
    wait_for_scan_end();
    EXPECT_TRUE(saw(SearchView::Kind::Scanning, true)) << "the scanning state while nothing is found yet";
    h.settle();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(count_text(), "2 songs on this computer");
    EXPECT_TRUE(h.find_first(by_test_id(SEARCH_RESCAN_TEST_ID)));

    set_query("morning");
    EXPECT_EQ(row_titles(), std::vector<std::string>{"Morning Tone"}) << "without a delay";
    EXPECT_EQ(count_text(), "1 song on this computer");
    set_query("");
    EXPECT_FALSE(scanning()) << "only the first local search of a run scans";

    const std::string first = row_titles().front();
    h.press(rows().front());
    h.settle();
    const auto& player = player::use_player();
    ASSERT_TRUE(player.current.get_untracked().has_value());
    EXPECT_EQ(player.queue.get_untracked().at(*player.current.get_untracked()).title, first);

    seen.clear();
    press(SEARCH_RESCAN_TEST_ID);
    wait_for_scan_end();
    EXPECT_TRUE(saw(SearchView::Kind::Results, true)) << "the list stays while the folders are looked through";

    // The header swaps its button for the looking row while a scan runs, and back.
    library::local_found_signal().scanning.set(true);
    h.settle();
    EXPECT_TRUE(h.find_first(by_test_id(SEARCH_LOOKING_TEST_ID)));
    EXPECT_TRUE(shows_text("Looking in your folders…"));
    EXPECT_FALSE(h.find_first(by_test_id(SEARCH_RESCAN_TEST_ID))) << "one scan at a time";
    library::local_found_signal().scanning.set(false);
    h.settle();
    h.settle();
    EXPECT_TRUE(h.find_first(by_test_id(SEARCH_RESCAN_TEST_ID)));
}

TEST_F(SearchLocalTest, nothing_found_offers_add_music_and_a_query_that_matches_nothing_says_so) {
    init_stores();
    show_search();
    wait_for_scan_end();
    h.settle();
    EXPECT_TRUE(shows_text("No music found"));
    EXPECT_TRUE(h.find_first(by_test_id(ADD_MUSIC_TEST_ID)));
    set_query("zzz");
    EXPECT_TRUE(shows_text("No results"));
    EXPECT_FALSE(h.find_first(by_test_id(ADD_MUSIC_TEST_ID)));
}

}  // namespace
}  // namespace tolvex::pages::testing
