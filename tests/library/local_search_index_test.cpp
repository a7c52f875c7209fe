// The local search's index and its keystroke path: what a query matches (against a plain reading of the
// rule, over generated lines both sparse and dense in the words looked for), when a query narrows the
// one before, the index of a large library built off the engine thread and dropped when the lists
// changed meanwhile, and matches read while a changed library's index is made again.

#include "library/local_search_index.h"

#include "library/local_files.h"
#include "library/local_search.h"
#include "library/local_source.h"
#include "library/unicode_text.h"
#include "library_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace tolvex::library {
namespace {

using testing::track;

// The defaults leave artist and album empty, and a search line still holds their separators: the
// title "B" with the file "b.mp3" reads "b   b.mp3", with three spaces.
Track titled(std::string id, std::string title, std::string artist = {}, std::string album = {}) {
    auto t = track(std::move(id), "local", std::move(title));
    t.artist = std::move(artist);
    t.album = std::move(album);
    return t;
}

// The rule read plainly: every word is part of "title artist album file-name", lower-cased.
std::vector<std::uint32_t> plain_matches(const std::vector<Track>& tracks, const std::vector<std::string>& words) {
    // The results are positions in `tracks`. They can be compared with the index's matches because
    // the generated tracks are all local, have different ids and come with no found files, so both
    // sides count alike. The words must already be in lower case, since just the line is lowered
    // here.
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        const std::string line =
            lower_case(t.title + " " + t.artist + " " + t.album + " " + std::string(file_name_of(t.locator)));
        bool all = true;
        for (const auto& word : words)
            all = all && line.find(word) != std::string::npos;
        if (all)
            out.push_back(i);
    }
    return out;
}

TEST(LocalSearchIndex, matches_what_the_plain_rule_matches_for_rare_and_common_words) {
    const char* const vocabulary[] = {"Blue", "sky", "Night", "river", "Été", "song", "a", "1", "Ωmega", "road"};
    // A fixed seed gives the same tracks on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<Track> tracks;
    // The prefix is left out when i is a multiple of 5, so at least 2400 of the 3000 titles hold
    // "song". The album is a number from 0 to 39, which is where queries such as "1" and "3" find
    // part of their matches.
    for (int i = 0; i < 3000; ++i) {
        // "song" stands in most lines (the dense road), the others in few (the sparse one).
        const std::string title = (i % 5 != 0 ? std::string("Song ") : std::string()) + vocabulary[random() % 10];
        tracks.push_back(
            titled("local:" + std::to_string(i), title, vocabulary[random() % 10], std::to_string(random() % 40)));
    }
    // The snapshot takes the lists as they are and lower_cased() turns it into the index that can
    // be searched, so the two calls go in this order.
    const LocalSearchIndex index = LocalSearchIndex::snapshot(tracks, {}).lower_cased();
    ASSERT_EQ(index.size(), tracks.size());
    // The edge cases are in here on purpose: no words match every track, "zzz" matches none, a
    // word given twice asks for no more than once, "été" and "ωmega" need Unicode lower case, and
    // "ng s" holds a space, so it must be found across the end of one word and the start of the
    // next.
    const std::vector<std::vector<std::string>> queries = {{},
                                                           {"song"},
                                                           {"sky"},
                                                           {"song", "sky"},
                                                           {"été"},
                                                           {"ωmega", "1"},
                                                           {"a"},
                                                           {"zzz"},
                                                           {"song", "road", "3"},
                                                           {"ng s"},
                                                           {"1"},
                                                           {"blue", "blue"}};
    for (const auto& words : queries) {
        SCOPED_TRACE(words.empty() ? std::string("(none)") : words.front());
        EXPECT_EQ(index.match(words), plain_matches(tracks, words));
        // Narrowed from every candidate, the same.
        EXPECT_EQ(index.match(words, index.match({})), plain_matches(tracks, words));
    }
}

TEST(LocalSearchIndex, names_library_tracks_by_position_then_found_files_the_library_lacks) {
    const std::vector<Track> library{titled("a", "A"), track("radio:x", "radio", "A radio"), titled("b", "B")};
    const std::vector<Track> found{titled("b", "B found"), titled("c", "C")};
    const LocalSearchIndex index = LocalSearchIndex::snapshot(library, found).lower_cased();
    ASSERT_EQ(index.size(), 3u);
    // Positions are those in the library's own list, with the skipped radio track still counted:
    // "b" is the second line of the index but has ref 2. The found "b" is left out because the
    // library has that id, and "c" keeps its position 1 among the found files, marked with
    // FOUND_BIT.
    EXPECT_EQ(index.ref(0), 0u);
    EXPECT_EQ(index.ref(1), 2u);
    EXPECT_EQ(index.ref(2), LocalSearchIndex::FOUND_BIT | 1u);
    EXPECT_EQ(index.line(1), "b   b.mp3") << "title, artist, album, file name";
}

// When `narrows` is true, the matches of `before` can serve as the candidates for `now`; when it
// is false, they may lack a track that `now` matches.
struct NarrowCase {
    std::vector<std::string> before;
    std::vector<std::string> now;
    bool narrows;
};

TEST(LocalSearchIndex, a_query_narrows_the_one_before_when_each_earlier_word_is_part_of_a_word_now) {
    // The rule holds because a line with "son" in it also has "so" in it, so no new match can lie
    // outside the old ones. {"a", "b"} to {"ab"} follows the same way, one new word covering both
    // old ones. Going back from "son" to "so" can bring in lines the earlier matches never held.
    const NarrowCase cases[] = {
        {{"so"}, {"son"}, true},
        {{"son"}, {"so"}, false},
        {{"song"}, {"song", "1"}, true},
        {{"song", "1"}, {"song"}, false},
        {{"a", "b"}, {"ab"}, true},
        {{}, {"x"}, true},
        {{"x"}, {}, false},
        {{"blue"}, {"sky", "blues"}, true},
        {{"blue"}, {"sky"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrows(c.before, c.now), c.narrows)
            << ::testing::PrintToString(c.before) << " then " << ::testing::PrintToString(c.now);
}

class LocalSearchKeystrokes : public testing::LibraryTest {
protected:
    // The number in each title equals the track's position, so a query with a number picks out
    // known tracks.
    static std::vector<Track> many(std::size_t count, const std::string& title) {
        std::vector<Track> tracks;
        for (std::size_t i = 0; i < count; ++i)
            tracks.push_back(titled("local:" + std::to_string(i), title + " " + std::to_string(i)));
        return tracks;
    }
    static std::vector<std::string> titles(const LocalMatches& matches) {
        std::vector<std::string> out;
        for_each_local_match(matches, [&out](const Track& t) { out.push_back(t.title); });
        return out;
    }
};

TEST_F(LocalSearchKeystrokes, a_large_library_is_indexed_off_the_engine_thread_and_a_stale_index_is_dropped) {
    // This is the smallest size that is not indexed at once, as the first search's empty answer
    // shows.
    init_library(many(INDEX_BUILT_AT_ONCE_BELOW, "Song"));
    EXPECT_FALSE(find_local_tracks("song 7").has_value()) << "nothing until the index is ready";
    // The library changes while the first index is made: that index is of lists no longer shown.
    use_library().tracks.set(many(INDEX_BUILT_AT_ONCE_BELOW + 1, "Tune"));
    // The clock finishes the build that was started for the "Song" list. Its result no longer fits
    // the library, so the next search starts over and needs a second round of the clock.
    clock.run_until_idle();
    EXPECT_FALSE(find_local_tracks("tune 7").has_value()) << "the first build was dropped; a new one starts";
    clock.run_until_idle();
    // The titles run from "Tune 0" up to the threshold itself, so the test relies on
    // INDEX_BUILT_AT_ONCE_BELOW being at least 4999, and below 14999, where a second title would
    // match.
    const auto matches = find_local_tracks("tune 4999");
    ASSERT_TRUE(matches.has_value());
    EXPECT_EQ(titles(*matches), std::vector<std::string>{"Tune 4999"});
    EXPECT_EQ(titles(*find_local_tracks("song")), std::vector<std::string>{});
}

TEST_F(LocalSearchKeystrokes, matches_read_the_tracks_their_index_named_until_a_new_index_replaces_them) {
    init_library(many(INDEX_BUILT_AT_ONCE_BELOW + 10, "Song"));
    (void)find_local_tracks("");
    clock.run_until_idle();
    const auto matches = find_local_tracks("song 12");
    ASSERT_TRUE(matches.has_value());
    const std::vector<std::string> before = titles(*matches);
    ASSERT_EQ(before.front(), "Song 12");
    // The library loses its first track and "Song 120" while its new index is made: every track after the
    // first moves up a place, one match is gone.
    use_library().tracks.update([](std::vector<Track>& tracks) {
        // Position 120 goes first. The other way round, the list would already have moved up by
        // one and "Song 121" would be lost instead.
        tracks.erase(tracks.begin() + 120);
        tracks.erase(tracks.begin());
    });
    ASSERT_FALSE(find_local_tracks("song 12").has_value()) << "the new index is being made";
    std::vector<std::string> kept = before;
    std::erase(kept, "Song 120");
    EXPECT_EQ(titles(*matches), kept);
    // The keys belong to the matches as they were found, so keys[i] and before[i] speak of the
    // same track even after the library moved. Comparing them with the track read now catches a
    // read by bare position, which would return the neighbour.
    const std::vector<std::uint64_t> keys = matches->row_keys();
    for (std::size_t i = 0; i < matches->size(); ++i) {
        const auto track = local_match_track(*matches, i);
        if (before[i] == "Song 120")
            EXPECT_FALSE(track.has_value()) << "a match whose track is gone reads as nothing";
        else
            EXPECT_TRUE(track && track_id_key(track->id) == keys[i]) << "match " << i << " read another track";
    }
    clock.run_until_idle();
    const auto fresh = find_local_tracks("song 12");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(titles(*fresh), kept);
    EXPECT_EQ(local_match_track(*fresh, 0)->title, "Song 12");
}

TEST_F(LocalSearchKeystrokes, the_matches_keys_and_longest_duration_are_those_of_their_tracks) {
    auto tracks = many(30, "Song");
    tracks[7].duration_ms = 600'000;
    tracks[8].duration_ms = std::nullopt;
    init_library(tracks);
    local_found_signal().found.set({titled("found", "Song found")});
    // With 30 tracks the index is made within the call, so no turn of the clock is needed. The
    // found file is the 31st match.
    const auto matches = find_local_tracks("song");
    ASSERT_TRUE(matches.has_value());
    std::vector<std::uint64_t> keys;
    std::optional<std::uint64_t> longest;
    // The expected keys and the longest duration are worked out again from the tracks themselves,
    // so the stored values are checked against a separate reading.
    for_each_local_match(*matches, [&](const Track& t) {
        keys.push_back(track_id_key(t.id));
        if (t.duration_ms && (!longest || *t.duration_ms > *longest))
            longest = t.duration_ms;
    });
    EXPECT_EQ(keys.size(), 31u);
    EXPECT_EQ(matches->row_keys(), keys);
    EXPECT_EQ(matches->longest_duration_ms(), longest);
    EXPECT_EQ(matches->longest_duration_ms(), 600'000u);
    // The digit may stand anywhere in the line, so "Song 18" and "Song 28" match as well. The
    // answer is empty just because none of these matches has a duration.
    EXPECT_EQ(find_local_tracks("song 8")->longest_duration_ms(), std::nullopt) << "a track without a duration";
}

TEST_F(LocalSearchKeystrokes, narrowing_answers_what_a_fresh_search_answers_and_a_change_of_the_lists_starts_afresh) {
    init_library({titled("1", "Blue Sky"), titled("2", "Blue Sea"), titled("3", "Red Sky")});
    EXPECT_EQ(titles(*find_local_tracks("blue")), (std::vector<std::string>{"Blue Sky", "Blue Sea"}));
    EXPECT_EQ(titles(*find_local_tracks("blue s")), (std::vector<std::string>{"Blue Sky", "Blue Sea"}));
    EXPECT_EQ(titles(*find_local_tracks("blue sky")), std::vector<std::string>{"Blue Sky"});
    // A track the earlier matches could not hold: the narrowing must not miss it.
    use_library().tracks.update([](std::vector<Track>& tracks) { tracks.push_back(titled("4", "Blue Sky Two")); });
    // This query narrows "blue sky", whose matches held one track, so reusing them would give
    // nothing. The changed library has to discard them first.
    EXPECT_EQ(titles(*find_local_tracks("blue sky t")), std::vector<std::string>{"Blue Sky Two"});
    local_found_signal().found.set({titled("5", "Blue Sky Found")});
    // The found list changed, so this search starts afresh too. It brings back "Blue Sky", which
    // the query before had ruled out, and puts the found file last.
    EXPECT_EQ(titles(*find_local_tracks("blue sky")),
              (std::vector<std::string>{"Blue Sky", "Blue Sky Two", "Blue Sky Found"}));
}

}  // namespace
}  // namespace tolvex::library
