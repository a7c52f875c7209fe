// The page of a web playlist with a scripted source on the fake clock: loading, then the tracks; Refresh
// back through loading; a failure with "Try again"; the empty state's body only when the list may be
// changed; opening again from the store without a request; Play from the store's copy with the playlist
// as origin and no request, Shuffle writing the settings' flag. Renaming and deleting a playlist the user
// owns at a source that manages its playlists: who gets the buttons, the trimmed name shown at once and
// put back on a refusal, the confirmed delete and its refusal. Saving one the user does not own; the meta
// line's table; importing a copy and updating it.

#include "pages/remote_playlist/remote_playlist_page.h"

#include "framework/tasks/sleep.h"
#include "library/library_store.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/text_field.h"
#include "pages/remote_playlist/remote_playlist_delete.h"
#include "pages/remote_playlist/remote_playlist_import.h"
#include "pages/remote_playlist/remote_playlist_save.h"
#include "pages/remote_playlist/remote_playlist_title.h"
#include "player/store/player_store.h"
#include "remote/remote_store.h"
#include "settings/settings_store.h"
#include "shell/navigation.h"
#include "support/stand_in_plugin.h"

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

// Drives the web playlist page from a fake source through rendered buttons, then checks what the
// user sees, what the source was asked and what the stores hold. The source copies its scripted
// answer when a request starts and delivers it after 500 ms of fake time, so a test sets the
// answer first, presses or mounts, and advances the clock past that. Stores outlive a remount,
// which is how reopening without a request is observed. The editing tests add a source that
// records its calls and settles them from scripted results, with a list holding the same playlist
// twice.
class ScriptedPlaylists : public tolvex::testing::StandInPlugin {
public:
    ScriptedPlaylists() : StandInPlugin("spotify") {}
    plugins::SourceCapabilities capabilities() const override {
        plugins::SourceCapabilities c;
        c.lists_playlists = true;
        c.can_add_to_playlists = true;
        return c;
    }
    // The current answer is copied into the coroutine at the call, so changing `answer` later
    // affects the next request but not one already waiting. The count rises before the wait, so a
    // test can see a request while the page is still loading.
    plugins::Pending<plugins::RemotePlaylist> playlist(std::string id) const override {
        ++requests;
        return answer_later(answer, std::move(id));
    }

    // Mutable because the plugin interface's request methods are const, while the test needs them
    // to leave a trace.
    mutable int requests = 0;
    std::expected<plugins::RemotePlaylist, plugins::SourceError> answer;

private:
    // Static with by-value parameters, so the suspended coroutine keeps its own copy of the answer
    // and does not reach back into the plugin object after the sleep.
    static plugins::Pending<plugins::RemotePlaylist> answer_later(
        std::expected<plugins::RemotePlaylist, plugins::SourceError> a, std::string) {
        co_await framework::tasks::sleep(500ms);
        co_return a;
    }
};

// Builds the playlist under the same source and id that show() opens. `editable` is set apart from
// ownership, which keeps its default here and is set by owned() where a test needs it.
plugins::RemotePlaylist playlist_of(std::size_t count, bool editable) {
    plugins::RemotePlaylist p;
    p.info.source = "spotify";
    p.info.id = "pl";
    p.info.name = "Road songs";
    p.info.owner = "Ann";
    p.info.editable = editable;
    p.tracks = songs(count, "r");
    // The source is overwritten on each track so that the tracks agree with the playlist's own
    // source.
    for (Track& t : p.tracks)
        t.source = "spotify";
    return p;
}

class RemotePlaylistPageTest : public PageTest {
protected:
    // Each call mounts the page anew and resets the shell state but leaves the remote store alone.
    // A second show() in one test is therefore a reopening, and a test that wants a fresh fetch
    // calls remote::init() first or presses Refresh. The page is mounted directly, without
    // navigating to its route.
    void show() {
        shell::init_shell_state();
        mount_page([] { return remote_playlist_page("spotify", "pl"); });
    }
    bool loading() { return h.find_first(by_test_id(REMOTE_LOADING_TEST_ID)).has_value(); }
};

TEST_F(RemotePlaylistPageTest, loads_then_lists_refreshes_through_loading_and_opens_again_from_the_store) {
    init_stores();
    ScriptedPlaylists spotify;
    spotify.answer = playlist_of(3, false);
    plugins::ScopedPluginStandIn in_table(spotify);
    show();
    EXPECT_TRUE(loading());
    EXPECT_TRUE(is_disabled(REMOTE_PLAY_TEST_ID) && is_disabled(REMOTE_SHUFFLE_TEST_ID)) << "nothing to play yet";
    EXPECT_TRUE(shows_text("SPOTIFY PLAYLIST"));
    // 600 ms passes the source's 500 ms sleep with room to spare, so the answer has arrived and
    // been drawn.
    h.advance(600ms);
    EXPECT_FALSE(loading());
    EXPECT_FALSE(is_disabled(REMOTE_PLAY_TEST_ID));
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(shows_text("Road songs"));
    // The owner, the count and the summed length are joined in one line; 9:15 is 555 seconds over
    // the three tracks.
    EXPECT_NE(h.dump_text(h.find(by_test_id(REMOTE_META_TEST_ID))).find("by Ann \u00b7 3 tracks \u00b7 9:15"),
              std::string::npos);

    press(REMOTE_REFRESH_TEST_ID);
    EXPECT_TRUE(loading()) << "a refresh shows the loading block until the answer";
    h.advance(600ms);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(spotify.requests, 2);

    // The clock is not advanced after this mount, so a page without the loading block can only
    // have been filled from what the store already held.
    show();
    EXPECT_FALSE(loading());
    EXPECT_EQ(spotify.requests, 2) << "the store's copy, no request";
}

TEST_F(RemotePlaylistPageTest, a_failure_offers_try_again_and_an_empty_list_explains_only_when_editable) {
    init_stores();
    ScriptedPlaylists spotify;
    spotify.answer = std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "Playlist is private"});
    plugins::ScopedPluginStandIn in_table(spotify);
    show();
    h.advance(600ms);
    EXPECT_TRUE(shows_text("Couldn't open this playlist"));
    EXPECT_TRUE(shows_text("Playlist is private"));

    // The new answer has to be in place before the press, because the request copies it when it
    // starts.
    spotify.answer = playlist_of(0, false);
    press(REMOTE_RETRY_TEST_ID);
    EXPECT_TRUE(loading());
    h.advance(600ms);
    EXPECT_TRUE(shows_text("This playlist is empty"));
    // The empty title is shown to everyone, but the advice on adding tracks would be useless for a
    // list the user cannot change.
    EXPECT_FALSE(shows_text("Add tracks from Search with a track's \u22ef menu."));

    spotify.answer = playlist_of(0, true);
    press(REMOTE_REFRESH_TEST_ID);
    h.advance(600ms);
    EXPECT_TRUE(shows_text("Add tracks from Search with a track's \u22ef menu."));
}

TEST_F(RemotePlaylistPageTest, play_uses_the_stores_copy_and_records_the_playlist_and_shuffle_writes_the_flag) {
    init_stores();
    ScriptedPlaylists spotify;
    spotify.answer = playlist_of(4, false);
    plugins::ScopedPluginStandIn in_table(spotify);
    show();
    h.advance(600ms);
    ASSERT_EQ(spotify.requests, 1);

    press(REMOTE_PLAY_TEST_ID);
    EXPECT_EQ(spotify.requests, 1) << "played from the cache";
    // The queue, the current entry and the origin are read untracked, since a test body is no
    // reactive scope that should subscribe to them.
    const auto& player = player::use_player();
    EXPECT_EQ(player.queue.get_untracked().size(), 4u);
    EXPECT_EQ(player.current.get_untracked(), std::optional<std::uint64_t>(0));
    EXPECT_EQ(player.origin.get_untracked(), PlayedFrom::remote("spotify", "pl", "Road songs"));
    // Checked before Shuffle is pressed, so that the flag seen afterwards is known to come from
    // that press and not from Play or a default.
    EXPECT_FALSE(settings::read_settings().shuffle);

    press(REMOTE_SHUFFLE_TEST_ID);
    EXPECT_TRUE(settings::read_settings().shuffle);
    EXPECT_EQ(spotify.requests, 1);
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

// A source that manages its playlists: its list holds the shown playlist twice and another one, and its
// delete answers as the test says.
class ManagedPlaylists : public ScriptedPlaylists {
public:
    // Keeps the base source's abilities and adds two that follow the flags below. They are read at
    // each call, so a test can flip a flag between two openings of the page.
    plugins::SourceCapabilities capabilities() const override {
        plugins::SourceCapabilities c = ScriptedPlaylists::capabilities();
        c.can_manage_playlists = manages;
        c.can_save_playlists = follows;
        return c;
    }
    // This answer and those of the edits go through `settled` and skip the 500 ms sleep, so short
    // advances are enough after an edit.
    plugins::Pending<std::vector<plugins::RemotePlaylistInfo>> playlists() const override {
        return plugins::settled<std::vector<plugins::RemotePlaylistInfo>>(listed);
    }
    plugins::Pending<void> remove(std::string id) const override {
        // The id is recorded before the result is handed back, so a refused delete appears in
        // `removed` too. Follow and rename record their calls in the same way.
        removed.push_back(id);
        return plugins::settled<void>(remove_answer);
    }
    plugins::Pending<void> follow(std::string id, bool is_following) const override {
        followed.emplace_back(std::move(id), is_following);
        return plugins::settled<void>(follow_answer);
    }
    plugins::Pending<void> rename(std::string id, std::string name) const override {
        renamed.emplace_back(std::move(id), std::move(name));
        return plugins::settled<void>(rename_answer);
    }

    bool manages = true;
    bool follows = true;
    std::vector<plugins::RemotePlaylistInfo> listed;
    // A default-constructed expected<void> holds success, so edits succeed until a test puts an
    // error in.
    std::expected<void, plugins::SourceError> remove_answer;
    std::expected<void, plugins::SourceError> rename_answer;
    std::expected<void, plugins::SourceError> follow_answer;
    mutable std::vector<std::pair<std::string, bool>> followed;
    mutable std::vector<std::string> removed;
    mutable std::vector<std::pair<std::string, std::string>> renamed;
};

class RemoteEditsTest : public RemotePlaylistPageTest {
protected:
    // Fills the list as pl, other, pl. The duplicate shows whether an edit reaches every record of
    // an id, and the third record shares the name but not the id, so an edit that matched by name
    // would be caught. The final advance covers the page's request.
    void open(plugins::RemotePlaylist shown) {
        spotify.answer = shown;
        plugins::RemotePlaylistInfo other = shown.info;
        other.id = "other";
        spotify.listed = {shown.info, other, shown.info};
        show();
        h.advance(600ms);
    }
    bool has_delete() { return h.find_first(by_test_id(REMOTE_DELETE_TEST_ID)).has_value(); }
    bool has_rename() { return h.find_first(by_test_id(REMOTE_RENAME_TEST_ID)).has_value(); }
    std::string title() { return h.dump_text(h.find(by_test_id(REMOTE_TITLE_TEST_ID))); }
    // Returns the names in list order with duplicates kept. A list that is not loaded gives an
    // empty result, so expectations with contents also prove that the list had loaded.
    std::vector<std::string> listed_names() {
        std::vector<std::string> names;
        const remote::PlaylistsState state = remote::source_playlists("spotify");
        if (state.is_loaded())
            for (const auto& info : *state.value)
                names.push_back(info.name);
        return names;
    }
    // The pencil, the field cleared and `typed` entered, then Save.
    void rename_to(const std::string& typed) {
        press(REMOTE_RENAME_TEST_ID);
        h.focus(h.find(by_test_id(TEXT_FIELD_TEST_ID)));
        h.key("mod+a");
        h.key("backspace");
        h.type_text(typed);
        press(REMOTE_RENAME_SAVE_TEST_ID);
        // Lets the source's answer be handled, so what is checked after rename_to includes any
        // rollback after a refusal.
        h.advance(100ms);
    }
    std::vector<std::string> listed_ids() {
        std::vector<std::string> ids;
        const remote::PlaylistsState state = remote::source_playlists("spotify");
        if (state.is_loaded())
            for (const auto& info : *state.value)
                ids.push_back(info.id);
        return ids;
    }
    // The playlist is editable in each combination, so a missing rename or delete button comes
    // from `owned`, `fixed` or the source's ability and not from `editable`.
    static plugins::RemotePlaylist owned(bool is_owned, bool is_fixed) {
        plugins::RemotePlaylist p = playlist_of(2, true);
        p.info.owned = is_owned;
        p.info.fixed = is_fixed;
        return p;
    }

    ManagedPlaylists spotify;
};

TEST_F(RemoteEditsTest, only_an_owned_playlist_of_a_managing_source_that_is_not_built_in_offers_delete) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    // The first row meets all three conditions; each later row breaks exactly one of them: not
    // owned, built in, or a source that does not manage playlists. A rule that ignored one
    // condition would fail on its row.
    const struct {
        bool manages, owned, fixed, shown;
    } cases[] = {
        {true, true, false, true}, {true, false, false, false}, {true, true, true, false}, {false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.manages << c.owned << c.fixed);
        spotify.manages = c.manages;
        // Empties the remote store between cases. Without it the page would open from the previous
        // case's copy, with that case's owned and fixed flags, instead of asking again.
        remote::init();
        open(owned(c.owned, c.fixed));
        EXPECT_EQ(has_delete(), c.shown);
        EXPECT_EQ(has_rename(), c.shown) << "renaming follows the same rule";
    }
}

TEST_F(RemoteEditsTest, a_rename_shows_at_once_trimmed_and_a_refusal_puts_the_old_name_back) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    open(owned(true, false));
    ASSERT_NE(title().find("Road songs"), std::string::npos);

    // Two leading spaces and one trailing space go, while the double space between the words
    // stays.
    rename_to("  Night  drive ");
    EXPECT_NE(title().find("Night  drive"), std::string::npos) << "trimmed at the ends only, shown at once";
    // Both records with id pl take the new name. The one between them keeps "Road songs", although
    // it had the same name before, because records are matched by id.
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"Night  drive", "Road songs", "Night  drive"}));
    ASSERT_EQ(spotify.renamed.size(), 1u);
    EXPECT_EQ(spotify.renamed[0], (std::pair<std::string, std::string>{"pl", "Night  drive"}));
    EXPECT_FALSE(h.find_first(by_test_id(REMOTE_RENAME_SAVE_TEST_ID))) << "the form closed";

    // Three spaces trim to an empty name, so no request is sent and the count of renames stays at
    // one.
    rename_to("   ");
    EXPECT_EQ(spotify.renamed.size(), 1u) << "a blank name asks nothing";
    EXPECT_NE(title().find("Night  drive"), std::string::npos);

    // Set after the first rename succeeded, so the rollback has to return to "Night  drive" and
    // not to the name the page was opened with. The request still goes out, which is why two
    // renames are recorded.
    spotify.rename_answer =
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "Renaming failed there"});
    rename_to("Other name");
    EXPECT_EQ(spotify.renamed.size(), 2u);
    EXPECT_NE(title().find("Night  drive"), std::string::npos) << "the name from before is back";
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"Night  drive", "Road songs", "Night  drive"}));
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Error, "Renaming failed there"}));
}

TEST_F(RemoteEditsTest, saving_shows_at_once_unsaving_takes_every_record_out_and_a_refusal_restores_the_list) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    const auto has_save = [&] { return h.find_first(by_test_id(REMOTE_SAVE_TEST_ID)).has_value(); };
    open(owned(true, false));
    EXPECT_FALSE(has_save()) << "an owned playlist is not saved, it is the user's";
    // The owned version of pl is in the store by now. Clearing it makes the next show() fetch the
    // version that belongs to someone else.
    remote::init();
    plugins::RemotePlaylist theirs = owned(false, false);
    spotify.answer = theirs;
    plugins::RemotePlaylistInfo other = theirs.info;
    other.id = "other";
    // open() is not used here because it would put pl in the list, and a listed playlist counts as
    // saved. Starting with just the other record gives the button its unsaved state.
    spotify.listed = {other};
    show();
    h.advance(600ms);
    ASSERT_TRUE(has_save());
    const auto label = [&] { return h.dump_text(h.find(by_test_id(REMOTE_SAVE_TEST_ID))); };
    EXPECT_NE(label().find("Save"), std::string::npos);

    press(REMOTE_SAVE_TEST_ID);
    EXPECT_NE(label().find("Saved"), std::string::npos) << "at once";
    // No time has passed since the press, so the list was changed before the source's answer was
    // handled. The new record goes to the end.
    EXPECT_EQ(listed_ids(), (std::vector<std::string>{"other", "pl"}));
    h.advance(100ms);
    EXPECT_EQ(spotify.followed.back(), (std::pair<std::string, bool>{"pl", true}));
    EXPECT_EQ(toasts.seen.back(),
              (tolvex::testing::SeenToast{kit::ToastKind::Success, "Saved to your Spotify library"}));

    // The same button now undoes the save: the source is asked with false, and the list returns to
    // the other record alone.
    press(REMOTE_SAVE_TEST_ID);
    h.advance(100ms);
    EXPECT_EQ(listed_ids(), std::vector<std::string>{"other"});
    EXPECT_EQ(spotify.followed.back(), (std::pair<std::string, bool>{"pl", false}));
    EXPECT_EQ(toasts.seen.back(),
              (tolvex::testing::SeenToast{kit::ToastKind::Success, "Removed from your Spotify library"}));

    // The playlist is unsaved at this point, so the next press tries to save it again, and the
    // refusal has to take the early entry back out.
    spotify.follow_answer =
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "Following failed there"});
    press(REMOTE_SAVE_TEST_ID);
    h.advance(100ms);
    EXPECT_EQ(listed_ids(), std::vector<std::string>{"other"}) << "the list as it was at the press";
    // Looks for the absence of "Saved", because "Save" is part of that word and would be found in
    // both labels.
    EXPECT_EQ(label().find("Saved"), std::string::npos);
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Error, "Following failed there"}));
}

TEST_F(RemoteEditsTest, cancel_keeps_it_a_refusal_shows_the_sources_text_and_success_leaves_for_the_overview) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    open(owned(true, false));
    // Opens the confirmation and gives it 300 ms to appear. Each use needs the previous dialog
    // closed and the delete button still on the page.
    const auto ask = [&] {
        press(REMOTE_DELETE_TEST_ID);
        h.advance(300ms);
        EXPECT_TRUE(shows_text("Delete \u201cRoad songs\u201d?"));
        EXPECT_TRUE(shows_text("It's deleted at Spotify too. This can't be undone."));
    };
    ask();
    h.press(h.find(by_text("Cancel")));
    h.advance(500ms);
    EXPECT_TRUE(spotify.removed.empty());

    spotify.remove_answer =
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "The service said no"});
    ask();
    h.press(h.find(by_text("Delete")));
    h.advance(500ms);
    // One entry proves that the cancelled dialog sent nothing and that the confirmed one asked
    // once, even though it was refused.
    EXPECT_EQ(spotify.removed, std::vector<std::string>{"pl"});
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Error, "The service said no"}));
    // Both records of pl are still in place and in order, so a refused delete leaves the list
    // untouched.
    EXPECT_EQ(listed_ids(), (std::vector<std::string>{"pl", "other", "pl"}));
    // show() resets the shell and mounts the page without navigating, so Home is the starting
    // route here, and still finding it means the page did not leave.
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Home) << "still on the page's route";

    // Assigning an empty value puts the expected back to success.
    spotify.remove_answer = {};
    ask();
    h.press(h.find(by_text("Delete")));
    h.advance(500ms);
    // The list pl, other, pl shrinks to other, so removing just the first match would not be
    // enough.
    EXPECT_EQ(listed_ids(), std::vector<std::string>{"other"}) << "every record of the deleted id goes";
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Playlists);
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Success, "Playlist deleted"}));
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

TEST_F(RemotePlaylistPageTest, the_meta_line_joins_owner_count_and_known_duration) {
    // Gives each track an id from its position, t0, t1 and so on, and leaves the duration empty
    // where the case has none.
    const auto timed = [](std::vector<std::optional<std::uint64_t>> durations) {
        std::vector<Track> tracks;
        for (const auto& d : durations)
            tracks.push_back(Track{.id = "t" + std::to_string(tracks.size()), .duration_ms = d});
        return tracks;
    };
    const auto info = [](std::string owner, std::optional<std::uint64_t> count) {
        plugins::RemotePlaylistInfo i;
        i.owner = std::move(owner);
        i.count = count;
        return i;
    };
    // Shown tracks win over the reported count: the first row says 3 tracks, not 40, and 60,000 +
    // 90,000 ms give 2:30 with the unknown length skipped. Without tracks the reported count is
    // used, zero included, and with neither the line is empty. Part seconds are cut, so 3,599,999
    // ms reads 59:59, and hours appear from 3,600,000 ms.
    const struct {
        plugins::RemotePlaylistInfo info;
        std::vector<Track> tracks;
        std::string expected;
    } cases[] = {
        {info("Ann", 40), timed({60'000, 90'000, std::nullopt}), "by Ann \u00b7 3 tracks \u00b7 2:30"},
        {info("", 12), {}, "12 tracks"},
        {info("", 0), {}, "0 tracks"},
        {info("", std::nullopt), {}, ""},
        {info("", std::nullopt), timed({std::nullopt}), "1 track"},
        {info("", std::nullopt), timed({3'600'000}), "1 track \u00b7 1:00:00"},
        {info("", std::nullopt), timed({3'599'999}), "1 track \u00b7 59:59"},
        {info("", std::nullopt), timed({2'825'000}), "1 track \u00b7 47:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remote_playlist_meta_text(c.info, c.tracks), c.expected);
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

// Follows one playlist through a first import and a later update, with a duplicate at the source
// from the start, so both steps have to leave repeated ids out.
TEST_F(RemotePlaylistPageTest, import_copies_the_tracks_once_with_the_origin_and_update_appends_only_whats_new) {
    init_stores();
    ScriptedPlaylists spotify;
    plugins::RemotePlaylist shown = playlist_of(3, false);
    for (Track& t : shown.tracks)
        t.entry = "entry-" + t.id;
    // The repeat has the same id and the same entry as the first track, so the source lists four
    // tracks and the copy must hold three.
    shown.tracks.push_back(shown.tracks[0]);  // listed twice at the source
    spotify.answer = shown;
    plugins::ScopedPluginStandIn in_table(spotify);
    show();
    EXPECT_TRUE(is_disabled(REMOTE_IMPORT_TEST_ID)) << "no tracks shown yet";
    h.advance(600ms);
    EXPECT_FALSE(is_disabled(REMOTE_IMPORT_TEST_ID));

    press(REMOTE_IMPORT_TEST_ID);
    h.advance(100ms);
    // Taken by value, so `copy` stays valid while the library changes later. It is a snapshot,
    // which is why the checks after the update read the library again.
    const auto playlists = library::read_playlists();
    ASSERT_EQ(playlists.size(), 1u);
    const Playlist& copy = playlists[0];
    EXPECT_EQ(copy.name, "Road songs");
    EXPECT_EQ(copy.origin, (Origin{"spotify", "pl"}));
    EXPECT_EQ(copy.track_ids, (std::vector<std::string>{shown.tracks[0].id, shown.tracks[1].id, shown.tracks[2].id}));
    for (const Track& t : copy.tracks)
        EXPECT_FALSE(t.entry.has_value());
    EXPECT_EQ(shell::read_route(), shell::Route::playlist(copy.id)) << "the copy opens";
    EXPECT_EQ(toasts.seen.back(),
              (tolvex::testing::SeenToast{kit::ToastKind::Success, "Imported \u201cRoad songs\u201d to Tolvex"}));

    // Back on the page: the copy is known, and an update brings only the track added since.
    Track added = shown.tracks[1];
    // The added track differs from the second one in its id alone, even its entry is the same, so
    // the update has to judge what is new by id.
    added.id = "new-one";
    shown.tracks.push_back(added);
    spotify.answer = shown;
    show();
    // Reopening shows the store's older copy with four tracks; the refresh is what brings the
    // fifth before the update is pressed.
    press(REMOTE_REFRESH_TEST_ID);
    h.advance(600ms);
    EXPECT_FALSE(h.find_first(by_test_id(REMOTE_IMPORT_TEST_ID)));
    ASSERT_TRUE(h.find_first(by_test_id(REMOTE_OPEN_IMPORTED_TEST_ID)));
    press(REMOTE_UPDATE_IMPORT_TEST_ID);
    h.advance(100ms);
    ASSERT_EQ(library::read_playlists().size(), 1u) << "no second copy";
    // The source now lists five tracks, one of them a repeat. The copy keeps its three in their
    // order and gains the new one at the end.
    EXPECT_EQ(library::read_playlists()[0].track_ids,
              (std::vector<std::string>{shown.tracks[0].id, shown.tracks[1].id, shown.tracks[2].id, "new-one"}));
}

}  // namespace
}  // namespace tolvex::pages::testing
