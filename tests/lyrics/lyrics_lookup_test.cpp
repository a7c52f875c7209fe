// The lookup memo over the cache: one lookup per track id, none again when a track comes back, "Try
// again" starts exactly one, an outcome outlives the page that asked, and the cache's cap evicts the
// oldest finished entry but never a loading one or the current track's.

#include "lyrics/lyrics_lookup.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "lyrics/lyrics_cache.h"
#include "lyrics/lyrics_client.h"
#include "support/loopback_server.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::lyrics {
namespace {

namespace fw = framework;
namespace reactive = framework::reactive;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScopedVariable;

constexpr const char* REPLY_A = R"({"syncedLyrics":"[00:01.00]a"})";

tolvex::Track named(const std::string& id, const std::string& title) {
    tolvex::Track track;
    track.id = id;
    track.title = title;
    track.artist = "Band";
    return track;
}

// The path has no album and no duration because named() sets neither. The title goes in unencoded,
// so it must consist of characters that need no escape.
std::string exact_path(const std::string& title) {
    return "/api/get?artist_name=Band&track_name=" + title;
}

// The members depend on each other in the order they are declared: the base address needs the
// server, and the current track needs the signal. Changing the order would use a member before it
// exists.
struct LookupRig {
    fw::testing::Harness h;
    LoopbackServer server;
    ScopedVariable base{"LYRICS_API_BASE", server.address("/api")};
    reactive::Signal<std::optional<tolvex::Track>> playing = reactive::create_signal(std::optional<tolvex::Track>());
    CurrentTrackMemo current = reactive::create_memo([s = playing] { return s.get(); });
    // Plays the part of the page. Disposing it takes down the lookup memo created under it, while
    // the current track is made outside it and lives on.
    reactive::Owner panel = reactive::create_child_owner();
    std::optional<reactive::Memo<std::optional<LyricsState>>> lookup;

    LookupRig() {
        lookup = reactive::with_owner(panel, [&] { return create_lyrics_lookup_memo(current); });
    }
    // Needs the lookup to be there: after lookup.reset() neither this nor settled_on may be
    // called, as both read through the optional.
    std::optional<LyricsState> state() { return lookup->get_untracked(); }
    std::size_t requests() const { return server.received().size(); }
    bool settled_on(LyricsStateKind kind) {
        return h.wait_until([&] { return state() && state()->kind == kind; });
    }
};

// Looks at the cache itself, without a memo, so it also works once the page is gone. A missing
// entry and one of another kind both give false.
bool cache_holds(const std::string& key, LyricsStateKind kind) {
    return lyrics_cache().with_untracked([&](const LyricsCacheMap& map) {
        const LyricsState* state = map.find(key);
        return state && state->kind == kind;
    });
}

TEST(LyricsLookup, looks_each_track_up_once) {
    LookupRig rig;
    rig.server.script(exact_path("A"), {200, {}, REPLY_A});
    rig.server.script(exact_path("B"), {200, {}, "", false, true});  // B's lookup never ends here
    rig.h.settle();
    // With no track there is no state, and nothing is entered in the cache either.
    EXPECT_EQ(rig.state(), std::nullopt);
    EXPECT_TRUE(lyrics_cache().get_untracked().entries.empty());

    rig.playing.set(named("a", "A"));
    rig.h.settle();
    // Settling shows the loading state; the reply is only taken in by the wait that follows.
    EXPECT_EQ(rig.state(), LyricsState::loading());
    ASSERT_TRUE(rig.settled_on(LyricsStateKind::Ready));
    EXPECT_EQ(rig.state()->lyrics->synced.size(), 1u);

    rig.playing.set(named("b", "B"));
    rig.h.settle();
    EXPECT_EQ(rig.state(), LyricsState::loading());
    // B's request must have arrived before the track changes again, so that the count at the end
    // cannot grow late.
    EXPECT_TRUE(rig.h.wait_until([&] { return rig.requests() == 2; }));

    rig.playing.set(named("a", "A"));
    rig.h.settle();
    // Ready right after settling, with no wait: the outcome comes from the cache.
    EXPECT_EQ(rig.state()->kind, LyricsStateKind::Ready);
    rig.playing.set(named("b", "B"));
    rig.h.settle();
    // Leaving B did not end its lookup, and returning joins the one still running instead of
    // starting another.
    EXPECT_EQ(rig.state(), LyricsState::loading());
    rig.playing.set(named("a", "A"));
    rig.h.settle();
    // Five changes of track have led to two requests, one for A and one for B.
    EXPECT_EQ(rig.requests(), 2u);
}

TEST(LyricsLookup, try_again_starts_exactly_one_lookup) {
    LookupRig rig;
    rig.server.script(exact_path("A"), {500, {}, ""});
    rig.playing.set(named("a", "A"));
    ASSERT_TRUE(rig.settled_on(LyricsStateKind::Failed));
    EXPECT_EQ(rig.state()->message, "LRCLIB (500)");
    // A failure is kept like any other outcome and is not tried again by itself.
    EXPECT_EQ(rig.requests(), 1u);

    retry_lyrics(rig.current);
    rig.h.settle();
    // Checked before the next wait, because the old failure would satisfy settled_on at once and
    // the second lookup would go unseen.
    EXPECT_EQ(rig.state(), LyricsState::loading());
    ASSERT_TRUE(rig.settled_on(LyricsStateKind::Failed));
    EXPECT_EQ(rig.requests(), 2u);

    rig.playing.set(std::nullopt);
    rig.h.settle();
    retry_lyrics(rig.current);  // nothing plays: nothing happens
    rig.h.settle();
    EXPECT_EQ(rig.requests(), 2u);
    // The retry without a track has left the failed entry of the last one as it was.
    EXPECT_TRUE(cache_holds("a", LyricsStateKind::Failed));
}

TEST(LyricsLookup, an_outcome_outlives_the_page_that_asked) {
    LookupRig rig;
    rig.server.script(exact_path("A"), {200, {}, REPLY_A});
    rig.playing.set(named("a", "A"));
    rig.h.settle();
    EXPECT_EQ(rig.state(), LyricsState::loading());
    // The loading state is already in place here, so the lookup is under way when its page goes.
    rig.panel.dispose();  // the page closes while the lookup runs
    rig.lookup.reset();
    ASSERT_TRUE(rig.h.wait_until([&] { return cache_holds("a", LyricsStateKind::Ready); }));

    // A new memo, as for a page opened again, finds the stored outcome; the request count stays at
    // 1.
    const auto again = create_lyrics_lookup_memo(rig.current);
    rig.h.settle();
    EXPECT_EQ(again.get_untracked()->kind, LyricsStateKind::Ready);
    EXPECT_EQ(rig.requests(), 1u);
}

TEST(LyricsCacheEviction, evicts_the_oldest_finished_entry_only) {
    const auto map_of = [](std::initializer_list<std::pair<const char*, LyricsState>> entries) {
        LyricsCacheMap map;
        for (const auto& [key, state] : entries)
            map.entries[key] = LyricsCacheEntry{state, ++map.writes};
        return map;
    };
    const auto ready = LyricsState::ready(std::nullopt);
    const auto loading = LyricsState::loading();
    // The field keep names the entry just written and current the track that plays; both are
    // spared, as are loading entries. With a, b and c at a cap of 2, a goes first as the oldest;
    // if a is loading or current, b goes in its place. When every entry is spared the map stays
    // above its cap, as in the last case, with 3 entries at a cap of 1.
    const struct {
        const char* name;
        LyricsCacheMap map;
        std::size_t cap;
        const char* keep;
        const char* current;
        std::vector<std::string> left;
    } cases[] = {
        {"under the cap", map_of({{"a", ready}, {"b", ready}}), 2, "b", "", {"a", "b"}},
        {"oldest finished goes", map_of({{"a", ready}, {"b", ready}, {"c", ready}}), 2, "c", "", {"b", "c"}},
        {"loading spared", map_of({{"a", loading}, {"b", ready}, {"c", ready}}), 2, "c", "", {"a", "c"}},
        {"current spared", map_of({{"a", ready}, {"b", ready}, {"c", ready}}), 2, "c", "a", {"a", "c"}},
        {"nothing evictable", map_of({{"a", loading}, {"b", loading}, {"c", ready}}), 1, "c", "", {"a", "b", "c"}},
    };
    // Taken by copy, because the eviction changes the map and the table is const.
    for (auto c : cases) {
        evict_lyrics_entries(c.map, c.cap, c.keep, c.current);
        std::vector<std::string> left;
        for (const auto& [key, entry] : c.map.entries)
            left.push_back(key);
        // Sorted so that the check does not depend on the order in which the map gives its keys.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << c.name;
    }
}

TEST(LyricsCacheEviction, the_cache_stays_at_its_cap) {
    fw::testing::Harness h;
    // "first" and "loading" are the two oldest entries, so they would be the first to go if being
    // current or loading did not protect them.
    set_current_lyrics_key("first");
    store_lyrics_state("first", LyricsState::ready(std::nullopt));
    store_lyrics_state("loading", LyricsState::loading());
    for (std::size_t i = 0; i < MAX_LYRICS_CACHE_ENTRIES + 10; ++i)
        store_lyrics_state("t" + std::to_string(i), LyricsState::failed("x"));
    const LyricsCacheMap map = lyrics_cache().get_untracked();
    // In all the cap plus 12 entries were stored, so 12 had to go, beginning with t0, the oldest
    // that nothing protects.
    EXPECT_EQ(map.entries.size(), MAX_LYRICS_CACHE_ENTRIES);
    EXPECT_TRUE(map.find("first"));
    EXPECT_TRUE(map.find("loading"));
    EXPECT_FALSE(map.find("t0"));
    EXPECT_TRUE(map.find("t" + std::to_string(MAX_LYRICS_CACHE_ENTRIES + 9)));
}

}  // namespace
}  // namespace tolvex::lyrics
