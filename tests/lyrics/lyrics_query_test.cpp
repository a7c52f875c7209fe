// The query a lookup sends: title and artist cleaning, the YouTube split, the request addresses and
// the choice of a search hit, each as a table.

#include "lyrics/lyrics_query.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::lyrics {
namespace {

using framework::json::Value;

// Tag words also count inside a longer word: "(Oliver Remix)" goes because "Oliver" contains
// "live", while "(Remix)" stays. A bracket that is never closed is cut to the end, a lone closing
// one is left alone, and from "(a (b) c)" only the "(a " goes. A tag after a dash needs spaces
// around the dash, so "Song-Official" is kept.
TEST(LyricsQueryCleaning, cleans_titles_and_artists) {
    const struct {
        std::string title;
        std::string cleaned;
    } titles[] = {
        {"Song (Official Video)", "Song"},
        {"Song [HD] (Remix)", "Song (Remix)"},
        {"Song \xE3\x80\x90MV\xE3\x80\x91", "Song"},
        {"Song (Oliver Remix)", "Song"},
        {"Song (Remastered 2011)", "Song"},
        {"Song (feat. Someone", "Song"},
        {"X (a (b) c)", "X (b) c)"},
        {"Song ) x", "Song ) x"},
        {"Song - Official Audio", "Song"},
        {"A - B - Live at the Hall", "A - B"},
        {"A - Remix", "A - Remix"},
        {"Song-Official", "Song-Official"},
        {"  Two \t\n  spaces\xE2\x80\x83here  ", "Two spaces here"},
        {"(Official Video)", ""},
    };
    for (const auto& c : titles)
        EXPECT_EQ(clean_lyrics_title(c.title), c.cleaned) << c.title;
    EXPECT_EQ(clean_lyrics_title("Song (4\xE2\x84\xAA)"), "Song");  // "4K" with the Kelvin sign is "4k"

    // The suffix VEVO is matched in capitals only, so "Someone Vevo" stays whole. " - Topic" is
    // removed as often as it occurs at the end.
    const struct {
        std::string artist;
        std::string cleaned;
    } artists[] = {
        {"Someone - Topic", "Someone"},   {"SomeoneVEVO", "Someone"},    {"Someone VEVO", "Someone"},
        {"Someone Vevo", "Someone Vevo"}, {"  A - Topic - Topic ", "A"},
    };
    for (const auto& c : artists)
        EXPECT_EQ(clean_lyrics_artist(c.artist), c.cleaned) << c.artist;
}

// The left side of the dash is the artist unless the track's own artist matches the right side,
// whatever its case: "Song - band" by "Band" gives the title "Song". An en dash splits as well.
// Titles from other sources stay whole, as a dash there may belong to the title.
TEST(LyricsQueryCleaning, splits_only_youtube_titles) {
    const struct {
        const char* source;
        std::string title;
        std::string artist;
        LyricsQuery query;
    } cases[] = {
        {"youtube", "Band - Song (Official Video)", "BandVEVO", {"Song", "Band"}},
        {"youtube", "Song - band", "Band", {"Song", "Band"}},
        {"youtube", "Band \xE2\x80\x93 Song", "", {"Song", "Band"}},
        {"youtube", "Just a song", "X", {"Just a song", "X"}},
        {"local", "Band - Song", "Other", {"Band - Song", "Other"}},
    };
    for (const auto& c : cases) {
        Track track;
        track.source = c.source;
        track.title = c.title;
        track.artist = c.artist;
        EXPECT_EQ(lyrics_query_of(track), c.query) << c.title;
    }
}

TEST(LyricsQueryCleaning, cuts_a_title_of_megabytes) {
    // Four megabytes in each field. The album does not pass through the query, so the last check
    // holds only if the address cuts it too.
    const std::string huge(4 * 1024 * 1024, 'a');
    EXPECT_LE(clean_lyrics_title(huge).size(), MAX_QUERY_VALUE_BYTES);
    EXPECT_LE(clean_lyrics_artist(huge).size(), MAX_QUERY_VALUE_BYTES);
    Track track;
    track.title = huge;
    track.artist = huge;
    track.album = huge;
    EXPECT_LT(exact_match_address("http://h/api", lyrics_query_of(track), track).size(), 8192u);
}

TEST(LyricsQueryAddresses, encodes_values_and_adds_album_and_duration) {
    Track track;
    track.album = " Best Of ";
    // One millisecond below 216 seconds, to show that the duration is cut to 215 and not rounded.
    // The spaces around the album stay and are encoded.
    track.duration_ms = 215'999;
    EXPECT_EQ(exact_match_address("https://x/api", {"Beyonc\xC3\xA9", "AC/DC"}, track),
              "https://x/api/get?artist_name=AC%2FDC&track_name=Beyonc%C3%A9&album_name=%20Best%20Of%20&duration=215");
    // An empty album and a missing duration drop their parameters altogether; they are not sent as
    // empty values.
    track.album.clear();
    track.duration_ms.reset();
    EXPECT_EQ(exact_match_address("https://x/api", {"a b", "c"}, track),
              "https://x/api/get?artist_name=c&track_name=a%20b");
    EXPECT_EQ(search_address("https://x/api", {"a b", "c"}), "https://x/api/search?track_name=a%20b&artist_name=c");
    EXPECT_EQ(free_search_address("https://x/api", "a b"), "https://x/api/search?q=a%20b");
}

TEST(LyricsQueryPick, ranks_synced_then_closeness_then_order) {
    // Against 190.5 s this hit is 9.5 s away and falls outside the 8 s allowed. Of the other two
    // in the first case, 193.5 is 3 s away and 191 only 0.5 s, yet the first is picked because
    // synced lyrics outrank closeness.
    const Value synced_200{{"duration", 200.0}, {"syncedLyrics", "[00:01.00]a"}, {"id", 1}};
    const Value synced_1935{{"duration", 193.5}, {"syncedLyrics", "[00:01.00]b"}, {"id", 2}};
    const Value plain_191{{"duration", 191.0}, {"plainLyrics", "c"}, {"id", 3}};
    const Value synced_198{{"duration", 198.5}, {"syncedLyrics", "x"}, {"id", 4}};
    // An entry without a duration counts as no distance at all, so it beats a synced one that is 3
    // s away.
    const Value no_duration{{"syncedLyrics", "x"}, {"id", 5}};
    // An hit at exactly 8 s still takes part (198.5 against 190.5). At an equal distance, 193.5
    // and 187.5 both being 3 s away, the earlier entry wins. Without a track duration nothing is
    // filtered, and even 1e300 seconds must be handled.
    const struct {
        const char* name;
        Value entries;
        std::optional<std::uint64_t> duration_ms;
        std::optional<int> picked_id;
    } cases[] = {
        {"190.5 s", Value::array({synced_200, synced_1935, plain_191}), 190'500, 2},
        {"exactly 8 s stays", Value::array({synced_198}), 190'500, 4},
        {"same tenths: earlier wins",
         Value::array({synced_1935, Value{{"duration", 187.5}, {"syncedLyrics", "y"}, {"id", 6}}}), 190'500, 2},
        {"no duration ranks as exact", Value::array({synced_1935, no_duration}), 190'500, 5},
        {"track without duration: no filter", Value::array({plain_191, synced_200}), std::nullopt, 1},
        {"all filtered", Value::array({synced_200}), 100'000, std::nullopt},
        {"empty", Value::array(), 100'000, std::nullopt},
        {"not an array", Value{{"id", 1}}, 100'000, std::nullopt},
        {"huge duration", Value::array({Value{{"duration", 1e300}, {"syncedLyrics", "x"}, {"id", 7}}}), std::nullopt,
         7},
    };
    for (const auto& c : cases) {
        const auto hit = pick_search_hit(c.entries, c.duration_ms);
        // Both must agree on whether there is a hit before either optional is read.
        ASSERT_EQ(hit.has_value(), c.picked_id.has_value()) << c.name;
        if (hit) {
            EXPECT_EQ((*hit)["id"].get<int>(), *c.picked_id) << c.name;
        }
    }
    // A non-object entry takes part (key 1, 0).
    const auto odd = pick_search_hit(Value::array({5, plain_191}), 190'500);
    ASSERT_TRUE(odd);
    // The number 5 has no lyrics and no duration. Neither entry is synced, so closeness decides:
    // no distance for the 5, half a second for plain_191.
    EXPECT_EQ(*odd, Value(5));
}

}  // namespace
}  // namespace tolvex::lyrics
