// The remote playlist store and its loading, edits and row actions, through the plug-in table with
// scripted web sources behind "youtube" and "spotify".

#include "remote/remote_store.h"

#include "framework/reactive/effect.h"
#include "history/fake_web_source.h"
#include "library/library_fixture.h"
#include "library/library_store.h"
#include "remote/remote_edits.h"
#include "remote/remote_loading.h"

#include <gtest/gtest.h>

namespace tolvex::remote {
namespace {

using testing::track;
using namespace std::chrono_literals;

// The defaults make info("a") a "youtube" record named "List", so two calls with the same id
// compare equal. The count is not set here; a test that needs one sets it on the result.
RemotePlaylistInfo info(std::string id, std::string name = "List", std::string source = "youtube") {
    RemotePlaylistInfo record;
    record.source = std::move(source);
    record.id = std::move(id);
    record.name = std::move(name);
    return record;
}

// The entry marks one place in a playlist, so yt("a", "e1") and yt("a", "e2") stand for the same
// song listed twice. Without an entry the track carries only its id and source.
Track yt(std::string id, std::optional<std::string> entry = std::nullopt) {
    auto t = track(std::move(id), "youtube");
    t.entry = std::move(entry);
    return t;
}

// The fakes are a member, so they are built before SetUp runs and both sources are in place when
// init() starts. The clock and the recorded toasts come from LibraryTest; nothing a load or an
// edit sends shows up in the fakes until a test runs that clock.
class RemoteStoreTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        init_library();
        // Reading the remote store before this call ends the program, as the death test at the end
        // of the file shows.
        init();
    }
    // The index follows the order of the names given to `fakes` below; reordering that list would
    // swap the two accessors.
    testing::FakeWebSource& youtube() { return fakes[0]; }
    testing::FakeWebSource& spotify() { return fakes[1]; }
    // An opened entry of youtube|mix, loaded with these tracks and a count the service gave.
    void open_mix(std::vector<Track> tracks) {
        // The count of 99 fits no track list used here on purpose: after a removal it tells a
        // count taken from the remaining tracks apart from one that was kept or merely lowered.
        auto record = info("mix", "Mix");
        record.count = 99;
        write_opened_entry(opened_key("youtube", "mix"), OpenedState::loaded({record, std::move(tracks)}));
    }

    // The order of these names decides what youtube() and spotify() return.
    testing::InstalledFakes fakes{{"youtube", "spotify"}};
};

// An absent entry reads as idle and needs no special case in a reader. The failed entry written
// under "youtube|abc" must not show through for "spotify", which would happen if the key were the
// id alone.
TEST_F(RemoteStoreTest, what_was_never_loaded_reads_idle_and_keys_join_source_and_id) {
    EXPECT_TRUE(source_playlists("youtube").is_idle());
    EXPECT_TRUE(source_suggestions("youtube").is_idle());
    EXPECT_TRUE(remote_playlist_state("youtube", "abc").is_idle());
    EXPECT_EQ(opened_key("youtube", "abc"), "youtube|abc");
    write_opened_entry(opened_key("youtube", "abc"), OpenedState::failed("gone"));
    EXPECT_TRUE(remote_playlist_state("spotify", "abc").is_idle()) << "the same id on another source is another entry";
}

TEST_F(RemoteStoreTest, two_calls_start_one_fetch_and_a_loaded_list_is_fetched_again_only_with_force) {
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    // Read before the clock runs: the load itself writes the loading state, and that state is what
    // makes the second call start nothing.
    EXPECT_TRUE(source_playlists("youtube").is_loading());
    clock.run_until_idle();
    // One load asks for two things, the playlists and the suggestion shelves, and each has its own
    // reply script and its own call counter.
    EXPECT_EQ(youtube().playlist_replies.calls(), 1);
    EXPECT_EQ(youtube().shelf_replies.calls(), 1);
    // No reply was queued, so both requests are still waiting and are answered here. The answers
    // reach the store only when the clock runs again.
    ASSERT_TRUE(youtube().playlist_replies.settle(std::vector<RemotePlaylistInfo>{info("a")}));
    ASSERT_TRUE(youtube().shelf_replies.settle(std::vector<Shelf>{}));
    clock.run_until_idle();
    EXPECT_EQ(source_playlists("youtube"), PlaylistsState::loaded({info("a")}));
    EXPECT_EQ(source_suggestions("youtube"), ShelvesState::loaded({}));
    // Both halves are loaded now, so this call leaves the counter at 1; the forced one below
    // raises it to 2.
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    clock.run_until_idle();
    EXPECT_EQ(youtube().playlist_replies.calls(), 1);
    load_source_playlists("youtube", LoadMode::Forced);
    EXPECT_TRUE(source_playlists("youtube").is_loading()) << "a forced load shows loading at once";
    clock.run_until_idle();
    EXPECT_EQ(youtube().playlist_replies.calls(), 2);
}

// The two halves of a source succeed or fail separately: here the playlists load while the shelves
// fail. IfNotLoaded skips what is loaded or loading, but a failed state does not count as loaded.
TEST_F(RemoteStoreTest, a_failure_is_stored_with_the_plugins_text_and_fetched_again_without_force) {
    // Replies queued before the load are used as soon as the request is made, unlike settle(),
    // which answers a request already waiting.
    youtube().playlist_replies.queue(std::vector<RemotePlaylistInfo>{info("a")});
    youtube().shelf_replies.queue(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "no shelves today"}));
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    clock.run_until_idle();
    EXPECT_TRUE(source_playlists("youtube").is_loaded());
    EXPECT_EQ(source_suggestions("youtube"), ShelvesState::failed("no shelves today"));
    // Only the shelves get a second reply, since the playlists are not asked for again.
    youtube().shelf_replies.queue(std::vector<Shelf>{});
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    clock.run_until_idle();
    EXPECT_EQ(youtube().playlist_replies.calls(), 1) << "the loaded list is left alone";
    EXPECT_EQ(youtube().shelf_replies.calls(), 2) << "the failed shelves are fetched again";
    // A failed load lives in the state alone, for the page to show; toasts are left to edits.
    EXPECT_TRUE(toasts.seen.empty());
}

// "YouTube" differs from the installed "youtube" only in case, so source names must match exactly.
// Even a forced load writes no loading or failed entry that would then never be resolved.
TEST_F(RemoteStoreTest, a_source_without_plugin_changes_nothing) {
    load_source_playlists("YouTube", LoadMode::Forced);
    load_remote_playlist("nope", "abc", LoadMode::Forced);
    // The whole maps are checked, because reading one source through its accessor gives idle for
    // an absent entry and could not prove that nothing was stored.
    EXPECT_TRUE(use_remote().playlists.get_untracked().empty());
    EXPECT_TRUE(use_remote().suggestions.get_untracked().empty());
    EXPECT_TRUE(use_remote().opened.get_untracked().empty());
}

// Only a title with no characters is replaced: the one made of two spaces stays as it is. "Mixes"
// has no playlists and is kept too, so empty shelves are not dropped.
TEST_F(RemoteStoreTest, an_untitled_shelf_is_called_more_for_you_and_order_is_kept) {
    youtube().playlist_replies.queue(std::vector<RemotePlaylistInfo>{});
    youtube().shelf_replies.queue(std::vector<Shelf>{{"", {info("a")}}, {"Mixes", {}}, {"  ", {}}});
    load_source_playlists("youtube", LoadMode::IfNotLoaded);
    clock.run_until_idle();
    EXPECT_EQ(source_playlists("youtube"), PlaylistsState::loaded({})) << "an empty list is loaded, not idle";
    EXPECT_EQ(source_suggestions("youtube"),
              ShelvesState::loaded({{"More for you", {info("a")}}, {"Mixes", {}}, {"  ", {}}}));
}

// The effect runs once when created and once for the first write. The second write stores an equal
// value and adds no run, which leaves 2.
TEST_F(RemoteStoreTest, an_equal_map_wakes_no_reader) {
    int runs = 0;
    framework::reactive::create_effect([&runs] {
        (void)source_playlists("youtube");
        ++runs;
    });
    write_playlists_entry("youtube", PlaylistsState::loaded({info("a")}));
    write_playlists_entry("youtube", PlaylistsState::loaded({info("a")}));
    EXPECT_EQ(runs, 2);
    auto changed = info("a");
    // The count alone differs, which is enough to make the map unequal and wake the reader a third
    // time.
    changed.count = 3;
    write_playlists_entry("youtube", PlaylistsState::loaded({changed}));
    EXPECT_EQ(runs, 3);
}

// The id "a" stands in both places under different names, so the name found shows which place was
// searched first. States other than loaded are passed over, and with neither place loaded the
// result is empty.
TEST_F(RemoteStoreTest, finding_a_record_prefers_the_loaded_list_then_the_loaded_shelves) {
    write_playlists_entry("youtube", PlaylistsState::loaded({info("a", "Own")}));
    write_suggestions_entry("youtube", ShelvesState::loaded({{"S", {info("a", "Suggested"), info("b", "Only here")}}}));
    EXPECT_EQ(find_remote_playlist_info("youtube", "a")->name, "Own");
    EXPECT_EQ(find_remote_playlist_info("youtube", "b")->name, "Only here");
    write_playlists_entry("youtube", PlaylistsState::loading());
    EXPECT_EQ(find_remote_playlist_info("youtube", "a")->name, "Suggested") << "a list that is loading is ignored";
    write_suggestions_entry("youtube", ShelvesState::failed("x"));
    EXPECT_EQ(find_remote_playlist_info("youtube", "a"), std::nullopt);
}

// Three calls make two requests: the second call finds the first still loading and starts nothing,
// while the forced one starts its own request beside it. Neither request cancels the other, so
// both answers are written.
TEST_F(RemoteStoreTest, the_answer_that_arrives_last_decides_an_opened_playlist) {
    load_remote_playlist("youtube", "mix", LoadMode::IfNotLoaded);
    load_remote_playlist("youtube", "mix", LoadMode::IfNotLoaded);
    load_remote_playlist("youtube", "mix", LoadMode::Forced);
    clock.run_until_idle();
    ASSERT_EQ(youtube().opened_replies.calls(), 2);
    EXPECT_EQ(youtube().opened_ids, (std::vector<std::string>{"mix", "mix"}));
    ASSERT_TRUE(youtube().opened_replies.settle(RemotePlaylist{info("mix", "First"), {}}));
    // The failure is given after the success, and it replaces the loaded playlist: a good earlier
    // answer is not protected from a bad later one.
    ASSERT_TRUE(youtube().opened_replies.settle(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "later failure"})));
    clock.run_until_idle();
    EXPECT_EQ(remote_playlist_state("youtube", "mix"), OpenedState::failed("later failure"));
    // The name of an opened playlist is known only while its entry is loaded. The origin name
    // below is still found, because it can also come from the source's list.
    EXPECT_EQ(opened_playlist_name("youtube", "mix"), std::nullopt);
    write_playlists_entry("youtube", PlaylistsState::loaded({info("mix", "From the list")}));
    EXPECT_EQ(remote_origin_name("youtube", "mix"), "From the list");
}

// Tracks of other sources are dropped before sending and the rest keep their order: from l1, y1,
// s1, y2 the service gets y1, y2.
TEST_F(RemoteStoreTest, adding_sends_only_the_playlists_own_source_and_reloads_an_opened_copy) {
    // A failed entry is used because the reload depends on the entry being there, not on its being
    // loaded.
    write_opened_entry(opened_key("youtube", "mix"), OpenedState::failed("earlier"));
    add_to_remote_playlist("youtube", "mix", "Mix", {track("l1", "local"), yt("y1"), track("s1", "spotify"), yt("y2")});
    // Nothing is left of this list after the filter, so no request goes out and no toast appears;
    // hence one edit and one toast at the end.
    add_to_remote_playlist("youtube", "mix", "Mix", {track("l2", "local")});
    clock.run_until_idle();
    ASSERT_EQ(youtube().added.size(), 1u);
    EXPECT_EQ(youtube().added[0], (testing::Edit{"mix", {yt("y1"), yt("y2")}}));
    EXPECT_EQ(youtube().opened_replies.calls(), 0) << "nothing changes before the service answers";
    ASSERT_TRUE(youtube().add_replies.settle({}));
    clock.run_until_idle();
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Added to Mix"}}));
    EXPECT_EQ(youtube().opened_replies.calls(), 1) << "an opened entry in any state is loaded again";
}

// Each call sends its own request, and the queued replies are used in call order: y1 succeeds, y2
// is refused. The refusal's text becomes the toast unchanged, and no opened entry is created by
// either result.
TEST_F(RemoteStoreTest, adding_to_a_never_opened_playlist_loads_nothing_and_a_refusal_is_an_error_toast) {
    youtube().add_replies.queue({});
    youtube().add_replies.queue(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "quota exceeded"}));
    add_to_remote_playlist("youtube", "other", "Other", {yt("y1")});
    add_to_remote_playlist("youtube", "other", "Other", {yt("y2")});
    clock.run_until_idle();
    EXPECT_EQ(youtube().opened_replies.calls(), 0);
    EXPECT_TRUE(use_remote().opened.get_untracked().empty());
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Added to Other"},
                                                            {kit::ToastKind::Error, "quota exceeded"}}));
}

// Of the five tracks, a/e2 removes just that entry and leaves a/e1, while b without an entry
// removes both b rows, which have none either. That leaves a/e1 and c.
TEST_F(RemoteStoreTest, removing_matches_id_and_entry_at_once_and_sets_the_count) {
    open_mix({yt("a", "e1"), yt("a", "e2"), yt("b"), yt("b"), yt("c")});
    remove_from_remote_playlist("youtube", "mix", {yt("a", "e2"), yt("b")});
    // Read before the clock runs: the rows vanish at once, without waiting for the service.
    const auto opened = remote_playlist_state("youtube", "mix");
    ASSERT_TRUE(opened.is_loaded());
    EXPECT_EQ(opened.value->tracks, (std::vector<Track>{yt("a", "e1"), yt("c")}));
    // The new count is the number of tracks left, 2, and not the service's 99 less the three
    // removed, which would be 96.
    EXPECT_EQ(opened.value->info.count, 2u);
    clock.run_until_idle();
    ASSERT_TRUE(youtube().remove_replies.settle({}));
    clock.run_until_idle();
    EXPECT_EQ(remote_playlist_state("youtube", "mix"), opened) << "no reload follows a success";
    EXPECT_TRUE(toasts.seen.empty());
}

// The removal keeps the whole state from before its change and writes it back on a refusal. It
// does not merge: the loading state written in between is overwritten as well.
TEST_F(RemoteStoreTest, a_refused_removal_puts_back_the_state_from_its_start) {
    open_mix({yt("a"), yt("b")});
    const auto before = remote_playlist_state("youtube", "mix");
    remove_from_remote_playlist("youtube", "mix", {yt("a")});
    write_opened_entry(opened_key("youtube", "mix"), OpenedState::loading());  // changed meanwhile
    clock.run_until_idle();
    ASSERT_TRUE(youtube().remove_replies.settle(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "not yours"})));
    clock.run_until_idle();
    EXPECT_EQ(remote_playlist_state("youtube", "mix"), before);
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "not yours"}}));
}

// Two separate guards are at work. A MenuOpening remembers the sources it has asked for, so a menu
// re-run by its own failed load does not loop; the pause after a failure also holds back a menu
// that was closed and opened again.
TEST_F(RemoteStoreTest, a_menu_fetches_each_source_once_per_opening_and_pauses_after_a_failure) {
    youtube().playlist_replies.queue(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "offline"}));
    youtube().shelf_replies.queue(std::vector<Shelf>{});
    MenuOpening opening;
    load_source_playlists_for_menu(opening, "youtube");
    clock.run_until_idle();
    EXPECT_TRUE(source_playlists("youtube").is_failed());
    // The failed state re-runs the menu's group, which asks again: nothing is fetched.
    load_source_playlists_for_menu(opening, "youtube");
    // A fresh opening has asked for nothing yet, so it is the pause alone that stops this fetch.
    MenuOpening reopened;
    load_source_playlists_for_menu(reopened, "youtube");
    clock.run_until_idle();
    EXPECT_EQ(youtube().playlist_replies.calls(), 1);
    // Advancing by exactly the pause is enough for the next opening to fetch again.
    clock.advance(MENU_RETRY_PAUSE);
    MenuOpening later;
    youtube().playlist_replies.queue(std::vector<RemotePlaylistInfo>{});
    load_source_playlists_for_menu(later, "youtube");
    clock.run_until_idle();
    EXPECT_EQ(youtube().playlist_replies.calls(), 2);
    EXPECT_TRUE(source_playlists("youtube").is_loaded());
}

// Both row actions take an optional track and do nothing when it is empty, so a row need not check
// first. Three saves give one library entry and one toast, since the second save of "a" adds
// nothing.
TEST_F(RemoteStoreTest, saving_a_row_track_toasts_only_when_it_is_new_to_the_library) {
    save_track_to_library(std::nullopt);
    save_track_to_library(yt("a"));
    save_track_to_library(yt("a"));
    EXPECT_EQ(library::read_library(), std::vector<Track>{yt("a")});
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Saved to your library"}}));
    add_track_to_remote_playlist("youtube", "mix", "Mix", std::nullopt);
    clock.run_until_idle();
    EXPECT_TRUE(youtube().added.empty());
}

using RemoteStoreDeathTest = testing::LibraryTest;

// The plain LibraryTest fixture is used because RemoteStoreTest would call init(). The statement
// dies in a child process, so the test program goes on, and the text only has to be found within
// the error output.
TEST_F(RemoteStoreDeathTest, reading_before_init_stops_with_the_stores_message) {
    EXPECT_DEATH((void)source_playlists("youtube"), "remote::init runs in the root");
}

}  // namespace
}  // namespace tolvex::remote
