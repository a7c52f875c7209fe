// The six source plug-ins: lookup by exact id, their fixed answers, the rules that follow from a web
// account's signed-in flag, the refusals of the operations a source does not do, and the hooks through
// which the library, the radio directory and the web source host fill them in.

#include "plugins/source/plugin_table.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "plugins/local/local_plugin.h"
#include "plugins/radio/radio_plugin.h"
#include "plugins/web/web_plugin.h"
#include "wiring/root_wiring.h"

#include <gtest/gtest.h>

namespace tolvex::plugins {
namespace {

class Plugins : public ::testing::Test {
protected:
    void SetUp() override {
        framework::i18n::reset_for_tests();
        ASSERT_TRUE(framework::i18n::install_locale_tables(
            R"({"en":{"playlists.unsupported":"This source can't do that with its playlists."}})"));
        framework::i18n::set_language("en");
    }
    void TearDown() override {
        set_signed_in_reader({});
        wiring::clear_root_wiring();
        set_radio_services({});
        framework::i18n::reset_for_tests();
    }

    // Runs a pending operation to its end.
    template <class T>
    std::expected<T, std::string> settle(Pending<T> pending) {
        std::optional<std::expected<T, std::string>> result;
        framework::tasks::spawn_local([&result, op = std::move(pending)]() mutable -> framework::tasks::Task<> {
            result = co_await std::move(op);
        });
        m_executor.run_until_idle();
        EXPECT_TRUE(result.has_value());
        return std::move(*result);
    }

    void sign_in(std::string_view id) {
        set_signed_in_reader([id = std::string(id)](std::string_view source) { return source == id; });
    }

    framework::reactive::Runtime m_runtime;
    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
};

const std::string UNSUPPORTED = "This source can't do that with its playlists.";

TEST_F(Plugins, lookup_takes_only_the_exact_ids_in_the_fixed_order) {
    std::vector<std::string_view> ids;
    for (const SourcePlugin* plugin : all_plugins()) {
        ids.push_back(plugin->id());
        EXPECT_EQ(plugin_for_source(plugin->id()), plugin);
        EXPECT_EQ(plugin->source_id(), plugin->id());
    }
    EXPECT_EQ(ids, (std::vector<std::string_view>{"local", "spotify", "applemusic", "youtube", "soundcloud", "radio"}));
    for (std::string_view wrong : {"YouTube", "youtube ", "", "Local", "tolvex", "radioo"})
        EXPECT_EQ(plugin_for_source(wrong), nullptr) << '"' << wrong << '"';
    EXPECT_EQ(plugin_for_source("youtube")->name(), "YouTube");
}

struct Identity {
    std::string_view id;
    std::string_view name;
    std::string_view tagline;
    Icon icon;
    AccountKind account;
    PlaybackKind playback;
    std::optional<std::string_view> note;
};

TEST_F(Plugins, answer_their_fixed_identity) {
    const Identity expected[] = {
        {"local", "Local files", "local.tagline", 30, AccountKind::NoAccount, PlaybackKind::Resolved, std::nullopt},
        {"spotify", "Spotify", "spotify.tagline", 53, AccountKind::WebAccount, PlaybackKind::Web,
         "spotify.playback_note"},
        {"applemusic", "Apple Music", "applemusic.tagline", 56, AccountKind::WebAccount, PlaybackKind::Web,
         "applemusic.playback_note"},
        {"youtube", "YouTube", "youtube.tagline", 54, AccountKind::WebAccount, PlaybackKind::Web,
         "youtube.playback_note"},
        {"soundcloud", "SoundCloud", "soundcloud.tagline", 55, AccountKind::WebAccount, PlaybackKind::Web,
         "soundcloud.playback_note"},
        {"radio", "Radio", "radio.tagline", 65, AccountKind::NoAccount, PlaybackKind::Resolved, "radio.playback_note"},
    };
    for (const Identity& e : expected) {
        const SourcePlugin* plugin = plugin_for_source(e.id);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->name(), e.name);
        EXPECT_EQ(plugin->tagline(), e.tagline);
        EXPECT_EQ(plugin->icon(), e.icon);
        EXPECT_EQ(plugin->account_kind(), e.account);
        EXPECT_EQ(plugin->playback_kind(), e.playback);
        EXPECT_EQ(plugin->playback_note(), e.note);
        EXPECT_TRUE(plugin->config_fields().empty());
    }
}

TEST_F(Plugins, spotify_is_available_and_ready_only_while_signed_in) {
    const SourcePlugin* spotify = plugin_for_source("spotify");
    EXPECT_FALSE(spotify->available());
    EXPECT_FALSE(spotify->ready());
    EXPECT_TRUE(plugin_for_source("youtube")->ready());
    sign_in("spotify");
    EXPECT_TRUE(spotify->available());
    EXPECT_TRUE(spotify->ready());
}

TEST_F(Plugins, capabilities_follow_the_source_and_youtubes_account) {
    auto flags = [](std::string_view id) { return plugin_for_source(id)->capabilities(); };
    EXPECT_EQ(flags("local"), SourceCapabilities{});
    EXPECT_EQ(flags("radio"), SourceCapabilities{});
    EXPECT_EQ(flags("applemusic"), (SourceCapabilities{true, false, false, false, false}));
    EXPECT_EQ(flags("soundcloud"), (SourceCapabilities{true, false, false, false, false}));
    EXPECT_EQ(flags("spotify"), (SourceCapabilities{true, false, false, true, true}));
    EXPECT_EQ(flags("youtube"), (SourceCapabilities{true, false, false, false, false}));
    sign_in("youtube");
    EXPECT_EQ(flags("youtube"), (SourceCapabilities{true, false, true, true, true}));
}

TEST_F(Plugins, playlist_edits_of_sources_without_them_are_refused) {
    for (std::string_view id : {"applemusic", "soundcloud", "local", "radio"}) {
        const SourcePlugin* plugin = plugin_for_source(id);
        EXPECT_EQ(settle(plugin->rename("p", "n")).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->addTo("p", {})).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->removeFrom("p", {})).error(), UNSUPPORTED) << id;
        EXPECT_EQ(settle(plugin->follow("p", true)).error(), UNSUPPORTED) << id;
    }
    EXPECT_EQ(settle(plugin_for_source("local")->playlist("p")).error(), UNSUPPORTED);
    EXPECT_EQ(settle(plugin_for_source("radio")->playlists()).error(), UNSUPPORTED);
}

TEST_F(Plugins, local_and_radio_refuse_playback_requests_and_sign_in) {
    for (std::string_view id : {"local", "radio"}) {
        const SourcePlugin* plugin = plugin_for_source(id);
        EXPECT_EQ(settle(plugin->request(PlaybackRequest::state())).error(), "not supported");
        EXPECT_EQ(settle(plugin->sign_in()).error(), "not supported");
        EXPECT_EQ(settle(plugin->suggested()).value(), std::vector<Shelf>{});
        EXPECT_FALSE(plugin->history().has_value());
    }
    EXPECT_FALSE(plugin_for_source("local")->liked().has_value());
}

TEST_F(Plugins, local_and_radio_resolve_to_the_locator_and_web_sources_refuse) {
    Track track;
    track.locator = "C:/Music/a.flac";
    EXPECT_EQ(settle(plugin_for_source("local")->resolve(track)).value(), "C:/Music/a.flac");
    track.locator = "https://radio.example/live";
    EXPECT_EQ(settle(plugin_for_source("radio")->resolve(track)).value(), "https://radio.example/live");
    EXPECT_EQ(settle(plugin_for_source("youtube")->resolve(track)).error(), "not supported");
}

TEST_F(Plugins, web_sources_without_their_implementation_answer_not_supported) {
    const SourcePlugin* youtube = plugin_for_source("youtube");
    EXPECT_EQ(settle(youtube->search("x")).error(), "not supported");
    EXPECT_EQ(settle(youtube->request(PlaybackRequest::load(Track{}))).error(), "not supported");
    EXPECT_EQ(settle(youtube->playlists()).error(), "not supported");
    EXPECT_EQ(settle(youtube->rename("p", "n")).error(), UNSUPPORTED);
    // No history to fetch: signed out, never offered (Apple Music), or nothing installed yet.
    EXPECT_FALSE(youtube->history().has_value());
    EXPECT_FALSE(plugin_for_source("applemusic")->history().has_value());
    EXPECT_FALSE(plugin_for_source("spotify")->history().has_value());
}

TEST_F(Plugins, hooks_fill_the_local_search_and_the_radio_resolve) {
    wiring::fill_root_wiring({.search_local_tracks = [](std::string_view query) {
        Track found;
        found.id = "local:" + std::string(query);
        return std::vector<Track>{found};
    }});
    const auto found = settle(plugin_for_source("local")->search("blue"));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().id, "local:blue");

    set_radio_services({.resolve = [](Track) { return refused<std::string>("station gone"); }});
    EXPECT_EQ(settle(plugin_for_source("radio")->resolve(Track{})).error(), "station gone");
}

}  // namespace
}  // namespace tolvex::plugins
