// The playlists page: the own tab (empty state, card subtitles, no Refresh), the kept tab, and a source tab
// with a scripted plug-in: its playlists and suggestions, Refresh, a failure with "Try again", "New
// playlist" only where the source can make one (put first, opened, its page shown; a refusal is a toast),
// and the connect prompt while the source is not ready.

#include "pages/playlists/playlists_page.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/scroll/scroll_view.h"
#include "library/library_store.h"
#include "pages/frame/failure_notice.h"
#include "pages/frame/page_column.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/titled_section.h"
#include "pages/home/home_card.h"
#include "plugins/store/plugin_store.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"
#include "support/stand_in_plugin.h"

namespace tolvex::pages::testing {
namespace {

using fw::testing::by_class;
using fw::testing::by_label;
using shell::Route;
using shell::RouteKind;
using namespace std::chrono_literals;

// Builds a playlist as the source would list it, named after its id: "p1" becomes "List p1". An
// empty owner means none is given, and an empty optional count means that the source doesn't tell
// the number of tracks, which differs from a count of 0.
plugins::RemotePlaylistInfo summary(const std::string& id, const std::string& owner,
                                    std::optional<std::uint64_t> count) {
    plugins::RemotePlaylistInfo info;
    info.source = "youtube";
    info.id = id;
    info.name = "List " + id;
    info.owner = owner;
    info.count = count;
    return info;
}

// Answers from its public fields at the moment of each call, so a test scripts the next answer by
// changing a field between two actions. It takes effect through ScopedPluginStandIn, which is
// declared after it in each test and so is destroyed before it.
class ScriptedYoutube : public tolvex::testing::StandInPlugin {
public:
    ScriptedYoutube() : StandInPlugin("youtube") {}
    bool ready() const override { return is_ready; }
    // Follows can_create at each call, so a test can grant or withdraw the right to create while
    // the page stands.
    plugins::SourceCapabilities capabilities() const override {
        plugins::SourceCapabilities c;
        c.lists_playlists = true;
        c.can_create_playlists = can_create;
        return c;
    }
    // Counts every request before answering, whether the answer is a list or an error. The tests
    // read the count to tell a real load from a list that was kept.
    plugins::Pending<std::vector<plugins::RemotePlaylistInfo>> playlists() const override {
        ++playlist_loads;
        return plugins::settled<std::vector<plugins::RemotePlaylistInfo>>(listed);
    }
    plugins::Pending<std::vector<plugins::Shelf>> suggested() const override {
        return plugins::settled<std::vector<plugins::Shelf>>(shelves);
    }
    // The new playlist always has the id "new", a count of 0 and the name the caller asked for. It
    // isn't added to listed, so a test that finds it in the store's list knows that it didn't come
    // from another load.
    plugins::Pending<plugins::RemotePlaylistInfo> create(std::string name) const override {
        if (!can_create)
            return plugins::playlists_unsupported<plugins::RemotePlaylistInfo>();
        plugins::RemotePlaylistInfo made = summary("new", "", 0);
        made.name = std::move(name);
        return plugins::settled<plugins::RemotePlaylistInfo>(made);
    }

    bool is_ready = true;
    bool can_create = false;
    // Mutable because the plug-in's playlists() is const and still has to count.
    mutable int playlist_loads = 0;
    // Left unset, this is a successful answer with an empty list, not an error, since a default
    // std::expected holds a default value.
    std::expected<std::vector<plugins::RemotePlaylistInfo>, plugins::SourceError> listed;
    std::expected<std::vector<plugins::Shelf>, plugins::SourceError> shelves = std::vector<plugins::Shelf>{};
};

// The window size matters to the tests that count cards: how many rows are built depends on the
// height, and how many cards a row has on the width.
class PlaylistsPageTest : public PageTest {
protected:
    PlaylistsPageTest() : PageTest({.width = 1200, .height = 2000}) {}
    // Doesn't touch the chosen tab, so a test sets kept_playlists_source before calling it. A
    // second call mounts the page anew with the stores as they are, which is how the tests check
    // what outlives the page.
    void show() {
        shell::init_shell_state();
        mount_page([] { return playlists_page(); });
        h.advance(1000ms);
    }
    void choose(const std::string& id) {
        press("source-tab-" + id);
        h.advance(1000ms);
    }
    bool has_refresh() { return h.find_first(by_test_id(PLAYLISTS_REFRESH_TEST_ID)).has_value(); }
    std::size_t cards() { return h.find_all(by_class(HOME_CARD_CLASS)).size(); }
};

TEST_F(PlaylistsPageTest, the_own_tab_lists_the_librarys_playlists_with_their_subtitles_and_no_refresh) {
    // Set outright, so that a choice kept from elsewhere can't decide which tab opens.
    kept_playlists_source().set(OWN_PLAYLISTS_TAB);
    init_stores();
    show();
    EXPECT_TRUE(shows_text("Your playlists"));
    EXPECT_TRUE(shows_text("No playlists yet"));
    EXPECT_FALSE(has_refresh());
    // One press both makes the playlist and opens it. Only the kind of route is compared, as the
    // test doesn't know the new id.
    press(PLAYLISTS_NEW_TEST_ID);
    EXPECT_EQ(library::read_playlists().size(), 1u);
    EXPECT_EQ(shell::read_route().kind(), RouteKind::Playlist);

    // One playlist for each subtitle: a plain count, a count of zero, a known origin, and an
    // origin with no name to show. The last holds the id "gone", which is not among the songs, and
    // still reads "2 tracks": a card counts the stored ids, not the tracks that resolve.
    init_stores(songs(1),
                {Playlist{"a", "One", {"t0"}, 1, {}, std::nullopt}, Playlist{"b", "None", {}, 2, {}, std::nullopt},
                 Playlist{"c", "Imported", {"t0"}, 3, {}, Origin{"spotify", "x"}},
                 Playlist{"d", "Odd", {"t0", "gone"}, 4, {}, Origin{"elsewhere", "y"}}});
    show();
    EXPECT_EQ(cards(), 4u);
    EXPECT_TRUE(h.find_all(by_class(HOME_CARD_BADGE_CLASS)).empty()) << "a playlist card opens, it does not play";
    EXPECT_TRUE(shows_text("1 track"));
    EXPECT_TRUE(shows_text("0 tracks"));
    EXPECT_TRUE(shows_text("From Spotify"));
    EXPECT_TRUE(shows_text("2 tracks")) << "an unknown origin reads its count";
}

TEST_F(PlaylistsPageTest, many_playlists_build_only_the_cards_in_view_and_tab_reaches_every_one_in_order) {
    std::vector<Playlist> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(Playlist{"p" + std::to_string(i), "Playlist " + std::to_string(i), {"t0"}, i, {}, std::nullopt});
    kept_playlists_source().set(OWN_PLAYLISTS_TAB);
    init_stores(songs(1), many);
    show();
    h.settle();
    // The bounds are loose so that a small change in card size doesn't break the test: more than
    // 20 shows that the view is filled, fewer than 100 of 200 that the rest is left out.
    const std::size_t built = cards();
    EXPECT_GT(built, 20u) << "the rows that show";
    EXPECT_LT(built, 100u) << "not all of them";
    EXPECT_TRUE(h.find_first(by_label("Playlist 199"))) << "the last, for Shift+Tab from after the grid";

    // From "New playlist" Tab meets every card in order, each a button by its playlist's name, and the
    // page scrolls each into view.
    h.focus(h.find(by_class(SECTION_ACTION_CLASS)));
    // Most of these cards don't exist when the loop starts. Each Tab works only if the next card
    // is built by the time the focus moves on, so a gap in the building fails at the exact index.
    for (int i = 0; i < 200; ++i) {
        h.tab();
        const fw::ui::Element focused = h.focused();
        ASSERT_TRUE(focused.is_alive());
        const auto& node = fw::ui::ElementStore::current().node(focused.id());
        ASSERT_EQ(node.accessibility.label, "Playlist " + std::to_string(i));
        ASSERT_EQ(node.accessibility.role, fw::ui::Role::Button);
    }
    h.advance(500ms);
    // The last card must lie wholly within the page column, with half a pixel allowed for
    // rounding.
    const QRectF page = h.rect(h.find(by_test_id(PAGE_COLUMN_TEST_ID)));
    const QRectF last = h.rect(h.focused());
    EXPECT_GE(last.top(), page.top() - 0.5);
    EXPECT_LE(last.bottom(), page.bottom() + 0.5);
    EXPECT_LT(cards(), 100u) << "the cards left behind are gone";

    h.press(h.focused());
    EXPECT_EQ(shell::read_route(), Route::playlist("p199"));

    // Back at the top the first cards are built again, and each plays its entrance as it is built.
    ASSERT_FALSE(h.find_first(by_label("Playlist 20")));
    // The press changed the route, but the test mounts playlists_page directly, so the page is
    // still there to scroll. Card 20 was just checked to be absent; otherwise its entrance could
    // not be seen from the start.
    fw::ui::set_scroll_position(h.find(by_test_id(PAGE_COLUMN_TEST_ID)), 0);
    h.settle();
    // Looks the card up anew at each call instead of holding on to an element across rebuilds.
    const auto opacity_of_20 = [&] { return h.style_of(h.find(by_label("Playlist 20"))).opacity; };
    EXPECT_LT(opacity_of_20(), 0.2f) << "a card built again showed with no entrance";
    h.advance(400ms);
    EXPECT_EQ(opacity_of_20(), 1.0f);
}

TEST_F(PlaylistsPageTest, playlists_made_renamed_and_deleted_while_the_page_shows_change_their_cards) {
    std::vector<Playlist> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(Playlist{"p" + std::to_string(i), "Playlist " + std::to_string(i), {}, i, {}, std::nullopt});
    kept_playlists_source().set(OWN_PLAYLISTS_TAB);
    init_stores(songs(1), many);
    show();
    // The list is changed in the store, not through the page, so the cards can only follow by
    // watching it.
    const library::Library lib = library::use_library();
    // One removed and one added leaves 60 playlists, as before: a page that compared only the
    // number would miss all three changes.
    lib.playlists.update([](std::vector<Playlist>& all) {
        all[0].name = "Renamed";
        all.erase(all.begin() + 1);
        all.push_back(Playlist{"late", "Made later", {}, 99, {}, std::nullopt});
    });
    h.advance(1000ms);
    EXPECT_TRUE(h.find_first(by_label("Renamed")));
    EXPECT_FALSE(h.find_first(by_label("Playlist 1")));
    EXPECT_TRUE(h.find_first(by_label("Made later"))) << "the last card";
    EXPECT_TRUE(h.find_first(by_label("Playlist 2"))) << "now second";
    // Emptying the list while the page shows must bring the empty state back, not just remove the
    // cards.
    lib.playlists.set({});
    h.advance(1000ms);
    EXPECT_EQ(cards(), 0u);
    EXPECT_TRUE(shows_text("No playlists yet"));
}

TEST_F(PlaylistsPageTest, a_source_tab_loads_its_lists_is_kept_refreshes_and_retries) {
    ScriptedYoutube youtube;
    // Three subtitles: p1 has an owner, p2 has none and falls back to its count, and p3 has
    // neither. The suggestion s1 adds the count of zero, so "0 tracks" below can only come from
    // the shelf.
    youtube.listed = std::vector<plugins::RemotePlaylistInfo>{summary("p1", "Ann", 12), summary("p2", "", 1),
                                                              summary("p3", "", std::nullopt)};
    youtube.shelves = std::vector<plugins::Shelf>{{"Mixes", {summary("s1", "", 0)}}};
    plugins::ScopedPluginStandIn in_table(youtube);
    kept_playlists_source().set(OWN_PLAYLISTS_TAB);
    init_stores();
    show();
    choose("youtube");
    EXPECT_TRUE(has_refresh());
    EXPECT_TRUE(shows_text("Your YouTube playlists"));
    EXPECT_EQ(cards(), 4u) << "three playlists and one suggestion";
    EXPECT_TRUE(shows_text("by Ann"));
    EXPECT_TRUE(shows_text("1 track"));
    EXPECT_TRUE(shows_text("0 tracks"));
    EXPECT_TRUE(shows_text("Mixes"));
    EXPECT_FALSE(h.find_first(by_class(SECTION_ACTION_CLASS))) << "YouTube signed out makes no playlist";

    // Mounted again without choosing a tab: the source chosen before is still open, and the count
    // of loads stays at 1.
    show();
    EXPECT_EQ(kept_playlists_source().get_untracked(), "youtube");
    EXPECT_EQ(youtube.playlist_loads, 1) << "the store keeps what was loaded";
    press(PLAYLISTS_REFRESH_TEST_ID);
    h.settle();
    EXPECT_EQ(youtube.playlist_loads, 2);

    // The plug-in fails from now on, but the page learns of it only with the Refresh that follows.
    youtube.listed = std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "Service down"});
    press(PLAYLISTS_REFRESH_TEST_ID);
    h.advance(500ms);
    EXPECT_TRUE(shows_text("Service down"));
    // Changed before the retry is pressed, because the retry asks the plug-in at once and must now
    // get an answer.
    youtube.listed = std::vector<plugins::RemotePlaylistInfo>{};
    h.press(h.find(by_class(FAILURE_RETRY_CLASS)));
    h.advance(500ms);
    // The first load, two refreshes (the second one failed) and the retry make four.
    EXPECT_EQ(youtube.playlist_loads, 4);
    // Ready but signed out: the empty list is for want of an account, and signing in changes the line.
    EXPECT_TRUE(shows_text("Sign in to YouTube in Sources to see your own playlists."));
    // Only the account changes here. The wording follows it by itself, and the count below stays
    // at 4, so signing in caused no further load.
    plugins::set_web_account("youtube", true, std::string("Ann"));
    h.settle();
    EXPECT_TRUE(shows_text("No playlists in your YouTube library yet."));
    EXPECT_EQ(youtube.playlist_loads, 4);
}

TEST_F(PlaylistsPageTest, new_playlist_at_a_source_goes_first_opens_and_a_refusal_is_a_toast) {
    ScriptedYoutube youtube;
    youtube.can_create = true;
    // The source lists one playlist throughout, so a list of two with "new" in front shows that
    // the created one was put into the stored list without asking the source again.
    youtube.listed = std::vector<plugins::RemotePlaylistInfo>{summary("p1", "", 1)};
    plugins::ScopedPluginStandIn in_table(youtube);
    kept_playlists_source().set("youtube");
    init_stores();
    show();
    h.press(h.find(by_class(SECTION_ACTION_CLASS)));
    h.advance(500ms);
    EXPECT_EQ(shell::read_route(), Route::remote_playlist("youtube", "new"));
    const auto listed = remote::source_playlists("youtube");
    ASSERT_TRUE(listed.is_loaded());
    ASSERT_EQ(listed.value->size(), 2u);
    EXPECT_EQ(listed.value->front().id, "new");
    EXPECT_EQ(listed.value->front().name, "New playlist");
    // The new playlist's own page has its state already, so it opens without waiting for a load.
    EXPECT_TRUE(remote::remote_playlist_state("youtube", "new").is_loaded());

    // The right is withdrawn and the function called directly, so the refusal is reached without
    // relying on the button. The list must keep its two entries.
    youtube.can_create = false;
    create_source_playlist("youtube");
    h.advance(500ms);
    EXPECT_TRUE(shows_text("This source can't do that with its playlists."));
    EXPECT_EQ(remote::source_playlists("youtube").value->size(), 2u);
}

TEST_F(PlaylistsPageTest, a_source_that_is_not_ready_shows_the_connect_prompt_and_loads_nothing) {
    ScriptedYoutube youtube;
    // The plug-in is in the table and would answer; being not ready must alone keep the page from
    // asking, which the load count of 0 shows.
    youtube.is_ready = false;
    plugins::ScopedPluginStandIn in_table(youtube);
    kept_playlists_source().set("youtube");
    init_stores();
    show();
    EXPECT_TRUE(shows_text("Connect YouTube"));
    EXPECT_EQ(youtube.playlist_loads, 0);
    press(CONNECT_OPEN_SOURCES_TEST_ID);
    EXPECT_EQ(shell::read_route(), Route(RouteKind::Sources));
}

TEST_F(PlaylistsPageTest, hostile_summary_covers_become_no_image_and_long_texts_no_trouble) {
    ScriptedYoutube youtube;
    std::vector<plugins::RemotePlaylistInfo> hostile;
    // In order: a file address, a bare path, a script address, a web address with no host, one
    // with only a port, two bytes that are not UTF-8, and one proper address.
    for (const char* cover : {"file:///dev/zero", "/dev/zero", "javascript:alert(1)", "https:///nohost", "http://:80/x",
                              "\xff\xfe", "https://img.example/ok.jpg"}) {
        // The id comes from the number of entries so far, h0 to h6, so no two cards share one.
        plugins::RemotePlaylistInfo info = summary(std::string("h") + std::to_string(hostile.size()), "", 1);
        info.cover = cover;
        hostile.push_back(info);
    }
    // 1 << 16 is 65,536 characters; the owner is made of line breaks alone, to try the layout with
    // a text that would be very tall.
    hostile.front().name = std::string(1 << 16, 'x');
    hostile.front().owner = std::string(1 << 16, '\n');
    youtube.listed = hostile;
    plugins::ScopedPluginStandIn in_table(youtube);
    kept_playlists_source().set("youtube");
    init_stores();
    show();
    // A refused cover costs only the image: all seven playlists still get their card.
    EXPECT_EQ(cards(), hostile.size());
    EXPECT_EQ(h.find_all(by_class(HOME_CARD_IMAGE_CLASS)).size(), 1u) << "only the web address with a host loads";
}

}  // namespace
}  // namespace tolvex::pages::testing
