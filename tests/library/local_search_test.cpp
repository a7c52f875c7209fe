// The local source's search over the library and the found files, and the store of found files.

#include "library/local_search.h"

#include "framework/reactive/memo.h"
#include "library/local_source.h"
#include "library_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::library {
namespace {

using testing::track;

class LocalSearch : public testing::LibraryTest {
protected:
    // An empty locator is handed on to track() as it is; tests that care about file names pass
    // their own path.
    static Track song(std::string id, std::string title, std::string artist, std::string locator = {}) {
        auto t = track(std::move(id), "local", std::move(title), std::move(locator));
        t.artist = std::move(artist);
        return t;
    }
    static std::vector<std::string> ids(const std::vector<Track>& tracks) {
        std::vector<std::string> out;
        for (const auto& t : tracks)
            out.push_back(t.id);
        return out;
    }
};

TEST_F(LocalSearch, every_word_must_occur_in_title_artist_album_or_file_name) {
    init_library({song("1", "Blue Sky", "Someone"), song("2", "Sky", "Blue Lines"), song("3", "Blue Sea", "Other"),
                  song("4", "Untitled", "X", "/Blue folder/sky_blue.mp3"), song("5", "Plain", "X", "/blue/sky/a.mp3")});
    // The query is cut at any run of spaces and tabs and lowered to "blue" and "sky". Track 2 has
    // one word in its title and the other in its artist, track 4 has both in "sky_blue.mp3", track
    // 3 lacks "sky", and track 5 has both in its folders alone.
    EXPECT_EQ(ids(search_local_tracks("  Blue \t SKY ")), (std::vector<std::string>{"1", "2", "4"}))
        << "the file name is searched, the folder names are not";
}

TEST_F(LocalSearch, lower_case_is_unicode_lower_case) {
    init_library({song("1", "été", "")});
    EXPECT_EQ(ids(search_local_tracks("ÉTÉ")), std::vector<std::string>{"1"});
}

TEST_F(LocalSearch, found_files_follow_the_local_library_tracks_and_other_sources_never_show) {
    init_library({song("a", "A", ""), track("radio:x", "radio", "A radio"), song("b", "B", "")});
    local_found_signal().found.set({song("b", "B found", ""), song("c", "C", ""), song("c", "C again", "")});
    // The found "b" gives way to the library's, but the found files are not compared with each
    // other, so "c" shows twice.
    EXPECT_EQ(ids(search_local_tracks("")), (std::vector<std::string>{"a", "b", "c", "c"}));
    EXPECT_EQ(search_local_tracks(" ")[1].title, "B") << "the library's copy wins";
}

TEST_F(LocalSearch, a_memo_over_the_search_follows_the_library_and_the_found_files) {
    init_library();
    auto results = framework::reactive::create_memo([] { return search_local_tracks("song").size(); });
    EXPECT_EQ(results.get_untracked(), 0u);
    local_found_signal().found.set({song("f", "A song", "")});
    EXPECT_EQ(results.get_untracked(), 1u);
    // The found file still matches and the new library track joins it, which makes 2. Each change
    // alone must make the memo compute again.
    use_library().tracks.set({song("l", "Song two", "")});
    EXPECT_EQ(results.get_untracked(), 2u);
}

TEST_F(LocalSearch, the_found_store_is_made_once_from_the_stored_list) {
    store(persist::LOCAL_FOUND_KEY, R"([{"id":"f","source":"local","title":"Found","locator":"/f.mp3"}])");
    // The stored text has to be in place before the first call, because that call reads it. Later
    // calls return the same signals, as the last check shows.
    const auto store = local_found_signal();
    ASSERT_EQ(store.found.get_untracked().size(), 1u);
    EXPECT_FALSE(store.scanning.get_untracked());
    EXPECT_FALSE(store.started.get());
    EXPECT_EQ(local_found_signal().found, store.found);
}

}  // namespace
}  // namespace tolvex::library
