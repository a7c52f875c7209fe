// The page of a web playlist with a scripted source on the fake clock: loading, then the tracks; Refresh
// back through loading; a failure with "Try again"; the empty state's body only when the list may be
// changed; opening again from the store without a request; Play from the store's copy with the playlist
// as origin and no request, Shuffle writing the settings' flag.

#include "pages/remote_playlist/remote_playlist_page.h"

#include "framework/tasks/sleep.h"
#include "pages/frame/page_fixture.h"
#include "pages/remote_playlist/remote_playlist_delete.h"
#include "player/store/player_store.h"
#include "remote/remote_store.h"
#include "settings/settings_store.h"
#include "shell/navigation.h"
#include "support/stand_in_plugin.h"

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

class ScriptedPlaylists : public tolvex::testing::StandInPlugin {
public:
    ScriptedPlaylists() : StandInPlugin("spotify") {}
    plugins::SourceCapabilities capabilities() const override {
        plugins::SourceCapabilities c;
        c.lists_playlists = true;
        c.can_add_to_playlists = true;
        return c;
    }
    plugins::Pending<plugins::RemotePlaylist> playlist(std::string id) const override {
        ++requests;
        return answer_later(answer, std::move(id));
    }

    mutable int requests = 0;
    std::expected<plugins::RemotePlaylist, std::string> answer;

private:
    static plugins::Pending<plugins::RemotePlaylist> answer_later(std::expected<plugins::RemotePlaylist, std::string> a,
                                                                  std::string) {
        co_await framework::tasks::sleep(500ms);
        co_return a;
    }
};

plugins::RemotePlaylist playlist_of(std::size_t count, bool editable) {
    plugins::RemotePlaylist p;
    p.info.source = "spotify";
    p.info.id = "pl";
    p.info.name = "Road songs";
    p.info.owner = "Ann";
    p.info.editable = editable;
    p.tracks = songs(count, "r");
    for (Track& t : p.tracks)
        t.source = "spotify";
    return p;
}

class RemotePlaylistPageTest : public PageTest {
protected:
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
    h.advance(600ms);
    EXPECT_FALSE(loading());
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(shows_text("Road songs"));
    EXPECT_NE(h.dump_text(h.find(by_test_id(REMOTE_META_TEST_ID))).find("Ann \u00b7 3 tracks \u00b7 9:15"),
              std::string::npos);

    press(REMOTE_REFRESH_TEST_ID);
    EXPECT_TRUE(loading()) << "a refresh shows the loading block until the answer";
    h.advance(600ms);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(spotify.requests, 2);

    show();
    EXPECT_FALSE(loading());
    EXPECT_EQ(spotify.requests, 2) << "the store's copy, no request";
}

TEST_F(RemotePlaylistPageTest, a_failure_offers_try_again_and_an_empty_list_explains_only_when_editable) {
    init_stores();
    ScriptedPlaylists spotify;
    spotify.answer = std::unexpected(std::string("Playlist is private"));
    plugins::ScopedPluginStandIn in_table(spotify);
    show();
    h.advance(600ms);
    EXPECT_TRUE(shows_text("Couldn't open this playlist"));
    EXPECT_TRUE(shows_text("Playlist is private"));

    spotify.answer = playlist_of(0, false);
    press(REMOTE_RETRY_TEST_ID);
    EXPECT_TRUE(loading());
    h.advance(600ms);
    EXPECT_TRUE(shows_text("This playlist is empty"));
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
    const auto& player = player::use_player();
    EXPECT_EQ(player.queue.get_untracked().size(), 4u);
    EXPECT_EQ(player.current.get_untracked(), std::optional<std::uint64_t>(0));
    EXPECT_EQ(player.origin.get_untracked(), PlayedFrom::remote("spotify", "pl", "Road songs"));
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
    plugins::SourceCapabilities capabilities() const override {
        plugins::SourceCapabilities c = ScriptedPlaylists::capabilities();
        c.can_manage_playlists = manages;
        return c;
    }
    plugins::Pending<std::vector<plugins::RemotePlaylistInfo>> playlists() const override {
        return plugins::settled<std::vector<plugins::RemotePlaylistInfo>>(listed);
    }
    plugins::Pending<void> remove(std::string id) const override {
        removed.push_back(id);
        return plugins::settled<void>(remove_answer);
    }

    bool manages = true;
    std::vector<plugins::RemotePlaylistInfo> listed;
    std::expected<void, std::string> remove_answer;
    mutable std::vector<std::string> removed;
};

class RemoteDeleteTest : public RemotePlaylistPageTest {
protected:
    void open(plugins::RemotePlaylist shown) {
        spotify.answer = shown;
        plugins::RemotePlaylistInfo other = shown.info;
        other.id = "other";
        spotify.listed = {shown.info, other, shown.info};
        show();
        h.advance(600ms);
    }
    bool has_delete() { return h.find_first(by_test_id(REMOTE_DELETE_TEST_ID)).has_value(); }
    std::vector<std::string> listed_ids() {
        std::vector<std::string> ids;
        const remote::PlaylistsState state = remote::source_playlists("spotify");
        if (state.is_loaded())
            for (const auto& info : *state.value)
                ids.push_back(info.id);
        return ids;
    }
    static plugins::RemotePlaylist owned(bool is_owned, bool is_fixed) {
        plugins::RemotePlaylist p = playlist_of(2, true);
        p.info.owned = is_owned;
        p.info.fixed = is_fixed;
        return p;
    }

    ManagedPlaylists spotify;
};

TEST_F(RemoteDeleteTest, only_an_owned_playlist_of_a_managing_source_that_is_not_built_in_offers_delete) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    const struct {
        bool manages, owned, fixed, shown;
    } cases[] = {
        {true, true, false, true}, {true, false, false, false}, {true, true, true, false}, {false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.manages << c.owned << c.fixed);
        spotify.manages = c.manages;
        remote::init();
        open(owned(c.owned, c.fixed));
        EXPECT_EQ(has_delete(), c.shown);
    }
}

TEST_F(RemoteDeleteTest, cancel_keeps_it_a_refusal_shows_the_sources_text_and_success_leaves_for_the_overview) {
    init_stores();
    plugins::ScopedPluginStandIn in_table(spotify);
    open(owned(true, false));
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

    spotify.remove_answer = std::unexpected(std::string("The service said no"));
    ask();
    h.press(h.find(by_text("Delete")));
    h.advance(500ms);
    EXPECT_EQ(spotify.removed, std::vector<std::string>{"pl"});
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Error, "The service said no"}));
    EXPECT_EQ(listed_ids(), (std::vector<std::string>{"pl", "other", "pl"}));
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Home) << "still on the page's route";

    spotify.remove_answer = {};
    ask();
    h.press(h.find(by_text("Delete")));
    h.advance(500ms);
    EXPECT_EQ(listed_ids(), std::vector<std::string>{"other"}) << "every record of the deleted id goes";
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Playlists);
    EXPECT_EQ(toasts.seen.back(), (tolvex::testing::SeenToast{kit::ToastKind::Success, "Playlist deleted"}));
}

}  // namespace
}  // namespace tolvex::pages::testing
