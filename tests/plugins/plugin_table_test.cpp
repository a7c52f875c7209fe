// The six source plug-ins: lookup by exact id in the fixed order, identities that hold together (texts
// the English table has, an icon of each source's own, a web account exactly for web playback), the rules
// that follow from a web account, the refusals of the operations a source does not do, and the local
// search reaching the library through the root's wiring.

#include "plugins/source/plugin_table.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/runtime.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "plugins/web/web_plugin.h"
#include "secrets/secrets.h"
#include "support/temp_folder.h"
#include "wiring/root_wiring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace tolvex::plugins {
namespace {

// Looks at the plug-ins without the plug-in store and without a web host. Operations that need
// them therefore show their fallback answers, and those reaching the library or the radio
// directory see only what a test puts into the root wiring.
class Plugins : public ::testing::Test {
protected:
    void SetUp() override {
        framework::i18n::reset_for_tests();
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
        framework::i18n::set_language("en");
        // Signing out of local and radio deletes their credential entries.
        secrets::install_secret_backend(std::make_shared<framework::secrets::FakeSecretBackend>(), "tolvex-test");
    }
    void TearDown() override {
        secrets::clear_secret_backend();
        // The wiring is global. Left filled, it would break the tests that first check the answers
        // given before the root has filled it.
        wiring::clear_root_wiring();
        framework::i18n::reset_for_tests();
    }

    // Runs a pending operation to its end.
    template <class T>
    std::expected<T, SourceError> settle(Pending<T> pending) {
        std::optional<std::expected<T, SourceError>> result;
        // Nothing here moves the clock, so the operation must be able to finish without waiting
        // for time to pass. The reference to the local result holds because the executor runs the
        // task before settle() returns.
        framework::tasks::spawn_local([&result, op = std::move(pending)]() mutable -> framework::tasks::Task<> {
            result = co_await std::move(op);
        });
        m_executor.run_until_idle();
        EXPECT_TRUE(result.has_value());
        return std::move(*result);
    }

    // The clock stands before the executor that is built on it, and members are destroyed in
    // reverse order.
    framework::reactive::Runtime m_runtime;
    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
};

// Both refusals share the kind NotSupported and differ in the message, so comparing whole errors
// tells a refused playlist operation from an operation the source lacks altogether.
const SourceError UNSUPPORTED{SourceErrorKind::NotSupported, "This source can't do that with its playlists."};
const SourceError NOT_SUPPORTED{SourceErrorKind::NotSupported, "not supported"};

TEST_F(Plugins, lookup_takes_only_the_exact_ids_in_the_fixed_order) {
    std::vector<std::string_view> ids;
    for (const SourcePlugin* plugin : all_plugins()) {
        ids.push_back(plugin->id());
        // Pointers are compared: the lookup must return the very object in the table and not an
        // equal one.
        EXPECT_EQ(plugin_for_source(plugin->id()), plugin);
        EXPECT_EQ(plugin->source_id(), plugin->id());
    }
    EXPECT_EQ(ids, (std::vector<std::string_view>{"local", "spotify", "applemusic", "youtube", "soundcloud", "radio"}));
    // Wrong case, a trailing space and an extra letter all miss. An unknown id gives a null
    // pointer, which callers have to expect.
    for (std::string_view wrong : {"YouTube", "youtube ", "", "Local", "tolvex", "radioo"})
        EXPECT_EQ(plugin_for_source(wrong), nullptr) << '"' << wrong << '"';
}

TEST_F(Plugins, identities_hold_together) {
    // A set drops duplicates, so its size reaches PLUGIN_COUNT only if no two sources share an
    // icon.
    std::set<kit::Icon> icons;
    for (const SourcePlugin* plugin : all_plugins()) {
        SCOPED_TRACE(plugin->id());
        EXPECT_FALSE(plugin->name().empty());
        // A key the table lacks reads as the key itself.
        EXPECT_NE(framework::i18n::tr(plugin->tagline()), plugin->tagline());
        // The note is optional; where there is one, it has to be a key of the table, like the
        // tagline.
        if (const auto note = plugin->playback_note()) {
            EXPECT_NE(framework::i18n::tr(*note), *note);
        }
        icons.insert(plugin->icon());
        // Comparing the two truth values demands both directions: a web account without web
        // playback fails, and so does the reverse.
        EXPECT_EQ(plugin->account_kind() == AccountKind::WebAccount, plugin->playback_kind() == PlaybackKind::Web);
        EXPECT_TRUE(plugin->config_fields().empty());
    }
    EXPECT_EQ(icons.size(), PLUGIN_COUNT) << "each source shows an icon of its own";
}

TEST_F(Plugins, spotify_is_available_and_ready_only_while_signed_in) {
    // For these three the account makes no difference to readiness; Spotify is the exception
    // checked below.
    for (std::string_view id : {"applemusic", "youtube", "soundcloud"}) {
        EXPECT_TRUE(is_web_source_ready(id, Account::SignedOut)) << id;
        EXPECT_TRUE(is_web_source_ready(id, Account::SignedIn)) << id;
    }
    // The rule is tested as a function of id and account first, because the plug-in objects can
    // show just the signed-out side here.
    EXPECT_FALSE(is_web_source_ready("spotify", Account::SignedOut));
    EXPECT_TRUE(is_web_source_ready("spotify", Account::SignedIn));
    // No account is signed in before the plug-in store exists.
    EXPECT_FALSE(plugin_for_source("spotify")->available());
    EXPECT_FALSE(plugin_for_source("spotify")->ready());
    EXPECT_TRUE(plugin_for_source("youtube")->ready());
}

TEST_F(Plugins, capabilities_follow_what_the_page_scripts_can_do) {
    EXPECT_EQ(plugin_for_source("local")->capabilities(), SourceCapabilities{});
    EXPECT_EQ(plugin_for_source("radio")->capabilities(), SourceCapabilities{});
    // Fields left out of the initialiser keep their defaults, and whole objects are compared, so a
    // capability gained by accident fails as well as a lost one.
    const SourceCapabilities lists_only{.lists_playlists = true};
    const SourceCapabilities spotify{.lists_playlists = true, .can_save_playlists = true, .can_add_to_playlists = true};
    // Both account states must give the same answer: capabilities describe the script, not the
    // present sign-in.
    for (Account account : {Account::SignedOut, Account::SignedIn}) {
        EXPECT_EQ(web_capabilities("applemusic", account), lists_only);
        EXPECT_EQ(web_capabilities("soundcloud", account), lists_only);
        EXPECT_EQ(web_capabilities("spotify", account), spotify);
        // YouTube's script has no catalogue yet: not even signed in does it list, edit or make playlists.
        EXPECT_EQ(web_capabilities("youtube", account), SourceCapabilities{});
    }
    EXPECT_EQ(plugin_for_source("youtube")->capabilities(), SourceCapabilities{});
}

TEST_F(Plugins, only_sources_whose_script_can_search_are_offered_to_the_search_page) {
    for (const char* id : {"local", "spotify", "applemusic", "soundcloud", "radio"})
        EXPECT_TRUE(offers_search(*plugin_for_source(id))) << id;
    EXPECT_FALSE(offers_search(*plugin_for_source("youtube")));
    // An absent value means that the operation is not offered at all, in contrast to an operation
    // that runs and ends in an error.
    EXPECT_FALSE(plugin_for_source("youtube")->liked().has_value());
}

TEST_F(Plugins, playlist_edits_of_sources_without_them_are_refused) {
    // Spotify is left out because it can save and add to playlists. Each of the four edits is
    // tried separately, as each is refused by a call of its own.
    for (std::string_view id : {"applemusic", "soundcloud", "local", "radio"}) {
        const SourcePlugin* plugin = plugin_for_source(id);
        EXPECT_EQ(settle(plugin->rename("p", "n")).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->addTo("p", {})).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->removeFrom("p", {})).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->follow("p", true)).error(), UNSUPPORTED) << id;
    }
    // Reading playlists is refused with the same error as editing them: local is asked for one
    // playlist, radio for the list.
    EXPECT_EQ(settle(plugin_for_source("local")->playlist("p")).error(), UNSUPPORTED);
    EXPECT_EQ(settle(plugin_for_source("radio")->playlists()).error(), UNSUPPORTED);
}

TEST_F(Plugins, local_and_radio_refuse_playback_requests_and_sign_in) {
    for (std::string_view id : {"local", "radio"}) {
        const SourcePlugin* plugin = plugin_for_source(id);
        EXPECT_EQ(settle(plugin->request(PlaybackRequest::state())).error(), NOT_SUPPORTED);
        EXPECT_EQ(settle(plugin->sign_in()).error(), NOT_SUPPORTED);
        // Signing out succeeds although signing in is refused, because it still has a credential
        // entry to delete; the fake backend from SetUp takes that call.
        EXPECT_TRUE(settle(plugin->sign_out()).has_value());
        // Suggestions are an empty success, so a caller can show nothing without treating it as a
        // failure; history, below, is not offered at all.
        EXPECT_EQ(settle(plugin->suggested()).value(), std::vector<Shelf>{});
        EXPECT_FALSE(plugin->history().has_value());
    }
    // Checked for local alone, since radio does offer liked tracks: its saved stations.
    EXPECT_FALSE(plugin_for_source("local")->liked().has_value());
}

TEST_F(Plugins, local_and_radio_resolve_to_the_locator_and_web_sources_refuse) {
    Track track;
    // Only the locator is filled in, which shows that resolving these two sources needs no other
    // field and hands the text back unchanged.
    track.locator = "C:/Music/a.flac";
    EXPECT_EQ(settle(plugin_for_source("local")->resolve(track)).value(), "C:/Music/a.flac");
    track.locator = "https://radio.example/live";
    EXPECT_EQ(settle(plugin_for_source("radio")->resolve(track)).value(), "https://radio.example/live");
    // The track still has a locator, yet a web source must refuse: its playback goes through its
    // page and not through an address.
    EXPECT_EQ(settle(plugin_for_source("youtube")->resolve(track)).error(), NOT_SUPPORTED);
}

TEST_F(Plugins, web_sources_without_their_host_answer_not_supported_and_offer_no_history) {
    const SourcePlugin* spotify = plugin_for_source("spotify");
    EXPECT_EQ(settle(spotify->search("x")).error(), NOT_SUPPORTED);
    EXPECT_EQ(settle(spotify->request(PlaybackRequest::load(Track{}))).error(), NOT_SUPPORTED);
    EXPECT_EQ(settle(spotify->playlists()).error(), NOT_SUPPORTED);
    // Spotify's rename gives the playlist refusal here, while search, playback and playlist
    // listing above give the general one.
    EXPECT_EQ(settle(spotify->rename("p", "n")).error(), UNSUPPORTED);
    for (const char* id : {"spotify", "applemusic", "youtube", "soundcloud"})
        EXPECT_FALSE(plugin_for_source(id)->history().has_value()) << id;
}

TEST_F(Plugins, the_local_search_is_the_librarys_through_the_root_wiring) {
    EXPECT_EQ(settle(plugin_for_source("local")->search("blue")).value(), std::vector<Track>{})
        << "before the root filled the wiring the search finds nothing";
    // Only the search entry is filled. The query goes into the id, so the check below proves that
    // the text arrived and that the result came back through the plug-in.
    wiring::fill_root_wiring({.search_local_tracks = [](std::string_view query) {
        Track found;
        found.id = "local:" + std::string(query);
        return std::vector<Track>{found};
    }});
    const auto found = settle(plugin_for_source("local")->search("blue"));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().id, "local:blue");
}

TEST_F(Plugins, the_radio_search_saved_stations_and_click_notice_go_through_the_root_wiring) {
    EXPECT_EQ(settle(plugin_for_source("radio")->search("jazz")).value(), std::vector<Track>{});
    // The star opens the optional that says whether the operation is offered; settle() then runs
    // the operation itself.
    EXPECT_EQ(settle(*plugin_for_source("radio")->liked()).value(), std::vector<Track>{});
    // Declared before the wiring is filled, because the click function below keeps a reference to
    // it.
    std::vector<std::string> clicked;
    // The search function is a coroutine and takes its query by value, so that its own copy lasts
    // for as long as it runs. The query offline selects the failing path.
    wiring::fill_root_wiring(
        {.search_radio_tracks = [](std::string query)
             -> framework::tasks::Task<std::expected<std::vector<Track>, framework::net::HttpError>> {
             if (query == "offline")
                 co_return std::unexpected(framework::net::HttpError{framework::net::HttpErrorKind::TimedOut,
                                                                     "Radio Browser cannot be reached"});
             Track found;
             found.id = "radio:" + query;
             co_return std::vector<Track>{found};
         },
         .saved_station_tracks =
             [] {
                 Track saved;
                 saved.id = "radio:s1";
                 return std::vector<Track>{saved};
             },
         .report_station_track_click = [&clicked](const Track& track) { clicked.push_back(track.id); }});
    EXPECT_EQ(settle(plugin_for_source("radio")->search("jazz")).value().at(0).id, "radio:jazz");
    // The directory's failure keeps its kind: one of the moment, which a later search may not meet.
    EXPECT_EQ(settle(plugin_for_source("radio")->search("offline")).error(),
              (SourceError{SourceErrorKind::Unreachable, "Radio Browser cannot be reached"}));
    EXPECT_EQ(settle(*plugin_for_source("radio")->liked()).value().at(0).id, "radio:s1");
    Track station;
    station.id = "radio:u1";
    station.source = "radio";
    station.locator = "https://radio.example/live";
    EXPECT_EQ(settle(plugin_for_source("radio")->resolve(station)).value(), "https://radio.example/live");
    // Resolving the station is what reports the click. Exactly one entry shows that the searches
    // and the saved stations before it reported none.
    EXPECT_EQ(clicked, std::vector<std::string>{"radio:u1"});
}

}  // namespace
}  // namespace tolvex::plugins
