// The root component as the launcher mounts it: what a first run in an empty data folder leaves, the
// kept queue and position coming back after a restart, the theme and appearance the settings hand to the
// framework, the language the environment and the settings choose, the main window's hooks, and the
// wiring the root fills between the areas.

#include "root/root.h"

#include "framework/desktop/app_core.h"
#include "framework/desktop/window_registry.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/theme/theme_state.h"
#include "history/history_store.h"
#include "library/library_store.h"
#include "persist/kept_json.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_window.h"
#include "persist/persist.h"
#include "player/store/pending_state.h"
#include "player/store/player_store.h"
#include "remote/remote_store.h"
#include "root/locale_environment.h"
#include "root/root_fixture.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "windows/app_window_close.h"
#include "windows/window_store.h"
#include "wiring/root_wiring.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <vector>

namespace tolvex {
namespace {

namespace desktop = framework::desktop;
namespace reactive = framework::reactive;
namespace ui = framework::ui;
using testing::LOCALE_CASES;
using testing::locale_table_text;
using testing::LocaleCase;
using testing::LocaleEnvironment;
using testing::RootTest;

// Writes storage.json as a previous run would have left it: the keys in byte order, each value the
// stored JSON text as a JSON string.
void write_storage_file(const std::filesystem::path& file, const std::map<std::string, std::string>& values) {
    // Starting from an explicit object makes an empty map come out as {}, where a default json
    // value would be dumped as null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, text] : values)
        object[key] = text;
    // The values are JSON texts themselves, so dump() escapes their quotes: {"language":"pt-BR"}
    // stands in the file as "{\"language\":\"pt-BR\"}". The tests call this before start(),
    // because the run reads the file while it mounts.
    testing::write_file(file, object.dump());
}

// Relies on Level putting the more severe levels first, so that <= Warn takes Warn and whatever
// ranks above it. The records are copied, so the result does not change when more is logged later.
std::vector<framework::log::Record> warnings_and_errors(const framework::log::Capture& log) {
    std::vector<framework::log::Record> found;
    for (const auto& record : log.records())
        if (record.level <= framework::log::Level::Warn)
            found.push_back(record);
    return found;
}

// Works in two halves: a run that changes nothing must leave no file, then a second run changes
// one setting and must leave one. The second half shows that the missing file in the first was not
// simply a storage that cannot write.
TEST_F(RootTest, a_first_run_keeps_every_store_at_its_default_without_a_warning_or_a_file) {
    start();
    EXPECT_EQ(settings::use_settings_ctx().get_untracked(), settings::Settings{});
    EXPECT_TRUE(library::use_library().tracks.get_untracked().empty());
    EXPECT_TRUE(library::use_library().playlists.get_untracked().empty());
    EXPECT_TRUE(history::use_history().plays.get_untracked().empty());
    EXPECT_TRUE(remote::use_remote().playlists.get_untracked().empty());
    const auto& player = player::use_player();
    EXPECT_TRUE(player.queue.get_untracked().empty());
    EXPECT_EQ(player.current.get_untracked(), std::nullopt);
    EXPECT_EQ(player.status.get_untracked(), player::PlaybackStatus::Stopped);
    EXPECT_EQ(player.position_ms.get_untracked(), 0u);
    EXPECT_EQ(player.duration_ms.get_untracked(), std::nullopt);
    EXPECT_EQ(player::pending_seek(), std::nullopt);
    // The root's scope is recorded, and the main window's content wrote its window into the store.
    EXPECT_TRUE(desktop::root_scope().has_value());
    const auto window = windows::read_window_handle(windows::use_windows_store());
    ASSERT_TRUE(window && window->is_open());
    EXPECT_EQ((*window)->id(), "main");
    EXPECT_EQ((*window)->widget()->windowTitle().toStdString(), "Tolvex");
    EXPECT_EQ((*window)->widget()->minimumSize(), QSize(360, 520));
    // The window store and the desktop registry are two separate ways to the main window, and both
    // must lead to the same handle.
    EXPECT_EQ(desktop::main_window(), window);

    EXPECT_TRUE(warnings_and_errors(m_log).empty());
    // Without the flush, the check below could pass merely because a write was still waiting.
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_FALSE(std::filesystem::exists(storage_file()));
    // Ending the run unmounts the session and flushes again, so this also catches anything written
    // on the way out.
    stop();
    EXPECT_FALSE(std::filesystem::exists(storage_file())) << "a window that did not move keeps nothing";

    start();
    settings::set_volume_setting(0.5f);
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_TRUE(std::filesystem::exists(storage_file()));
    // Has to be read while a run is up, since ending a run takes the installed storage away.
    EXPECT_TRUE(stored(settings::SETTINGS_KEY).has_value());
    // The capture belongs to the fixture, not to the run, so this covers both runs of the test.
    EXPECT_TRUE(warnings_and_errors(m_log).empty());
}

// Kept queue and position fixtures, as a previous run left them, seen through the player after a start.
#define TRACK_A R"({"id":"a","source":"local","title":"A","locator":"/a","duration_ms":60000})"
// Has no duration_ms, unlike the other two. These macros are string literals, so they join the
// literals written next to them into one JSON text at compile time.
#define TRACK_N R"({"id":"n","source":"local","title":"N","locator":"/n"})"
// The radio item carries a duration on purpose of its case: 5000 ms would fit within 60000, so the
// zero expected for it comes from its source and not from a missing or short duration.
#define TRACK_R R"({"id":"r","source":"radio","title":"R","locator":"http://r/live","duration_ms":60000})"

// One start: the two stored texts as they lie in the file, then what the player store, the storage
// and the log must show afterwards.
struct KeptCase {
    std::string_view name;
    std::string queue;
    std::string position;
    std::size_t tracks;
    // Empty when no item is current, which is different from index 0, the first track.
    std::optional<std::uint64_t> current;
    std::uint64_t position_ms;
    // Equal to position_ms where a position above zero is restored, and empty where the position
    // is 0.
    std::optional<std::uint64_t> pending_seek;
    bool queue_kept;       // the queue key is still stored after the start (rewritten, or removed when false)
    std::size_t warnings;  // an unreadable text gives two: what is wrong, and where its copy went
};

// A position counts only if its index matches a valid current item. In the third row both indexes
// are 1, but a single track has only index 0, so there is no current item and the 5000 ms are
// dropped. In the fourth, queue index 1 and position index 0 disagree: the item stays current and
// starts at 0. In the fifth, 90000 ms is cut to the track's 60000.
const KeptCase KEPT_CASES[] = {
    {"a_kept_position_comes_back_as_the_pending_seek", "{\"tracks\":[" TRACK_N "," TRACK_A "],\"index\":1}",
     R"({"index":1,"ms":12345})", 2, 1, 12345, 12345, true, 0},
    {"a_negative_index_is_unreadable_and_both_keys_go", "{\"tracks\":[" TRACK_A "],\"index\":-1}",
     R"({"index":0,"ms":5000})", 0, std::nullopt, 0, std::nullopt, false, 2},
    {"an_index_past_the_queue_keeps_the_tracks_without_a_current_item", "{\"tracks\":[" TRACK_A "],\"index\":1}",
     R"({"index":1,"ms":5000})", 1, std::nullopt, 0, std::nullopt, true, 0},
    {"a_position_of_another_index_restores_zero", "{\"tracks\":[" TRACK_N "," TRACK_A "],\"index\":1}",
     R"({"index":0,"ms":5000})", 2, 1, 0, std::nullopt, true, 0},
    {"a_position_past_the_duration_is_cut_to_it", "{\"tracks\":[" TRACK_A "],\"index\":0}", R"({"index":0,"ms":90000})",
     1, 0, 60000, 60000, true, 0},
    {"a_radio_item_restores_zero", "{\"tracks\":[" TRACK_R "],\"index\":0}", R"({"index":0,"ms":5000})", 1, 0, 0,
     std::nullopt, true, 0},
    {"an_empty_queue_starts_empty_and_both_keys_go", R"({"tracks":[],"index":0})", R"({"index":0,"ms":5000})", 0,
     std::nullopt, 0, std::nullopt, false, 0},
};

// RootTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RootKeptQueue : public RootTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(RootKeptQueue, comes_back_through_the_player_store) {
    const KeptCase& c = GetParam();
    // The data folder exists from the fixture's construction, so the file can be laid down before
    // the first run opens it.
    write_storage_file(storage_file(),
                       {{std::string(persist::QUEUE_KEY), c.queue}, {std::string(persist::POSITION_KEY), c.position}});
    start();
    const auto& player = player::use_player();
    EXPECT_EQ(player.queue.get_untracked().size(), c.tracks);
    EXPECT_EQ(player.current.get_untracked(), c.current);
    EXPECT_EQ(player.position_ms.get_untracked(), c.position_ms);
    // A restored position does not start playback: the player comes back stopped and the position
    // waits as the pending seek checked below.
    EXPECT_EQ(player.status.get_untracked(), player::PlaybackStatus::Stopped);
    EXPECT_EQ(player::pending_seek(), c.pending_seek);
    EXPECT_EQ(stored(persist::QUEUE_KEY).has_value(), c.queue_kept);
    // The position key is checked only when the queue is gone, because a position without its
    // queue has nothing to refer to. The other rows make no claim about that key.
    if (!c.queue_kept) {
        EXPECT_EQ(stored(persist::POSITION_KEY), std::nullopt);
    }
    EXPECT_EQ(warnings_and_errors(m_log).size(), c.warnings);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Root, RootKeptQueue, ::testing::ValuesIn(KEPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootTest, the_queue_and_position_of_one_run_come_back_in_the_next) {
    start();
    {
        // The reference stays inside this block because stop() ends the stores behind it; the next
        // run must be asked for its own player.
        const auto& player = player::use_player();
        // Reading a kept text is a short way to get real track values. Its null index plays no
        // part, as the current item is set by hand below.
        auto tracks = persist::read_stored<KeptQueue>("{\"tracks\":[" TRACK_N "," TRACK_A "],\"index\":null}");
        ASSERT_TRUE(tracks.has_value());
        // The queue goes in before the current index, so that index 1 already points at a track
        // when it is set.
        player.queue.set(tracks->tracks);
        player.current.set(1);
        player.position_ms.set(42'000);
        // The position is kept at the next 5-second slice; a status change to loading and back is one.
        player.status.set(player::PlaybackStatus::Loading);
        player.status.set(player::PlaybackStatus::Stopped);
        run().harness().settle();
    }
    stop();
    start();
    const auto& player = player::use_player();
    ASSERT_EQ(player.queue.get_untracked().size(), 2u);
    EXPECT_EQ(player.queue.get_untracked()[1].id, "a");
    EXPECT_EQ(player.current.get_untracked(), 1u);
    EXPECT_EQ(player.position_ms.get_untracked(), 42'000u);
    // The first run set no duration, so this one comes from the restored track at index 1, whose
    // duration_ms is 60000.
    EXPECT_EQ(player.duration_ms.get_untracked(), 60'000u);
    EXPECT_EQ(player::pending_seek(), 42'000u);
}

TEST_F(RootTest, quitting_keeps_the_position_of_that_moment_not_of_the_last_checkpoint) {
    start();
    {
        const auto& player = player::use_player();
        auto tracks = persist::read_stored<KeptQueue>("{\"tracks\":[" TRACK_N "],\"index\":0}");
        ASSERT_TRUE(tracks.has_value());
        player.queue.set(tracks->tracks);
        player.current.set(0);
        // 10000 ms opens the slice from 10000 up to 15000, and 14300 ms lies in the same one. The
        // later value can therefore reach the file only through the quit hooks.
        player.position_ms.set(10'000);
        run().harness().settle();
        // Seconds later, still inside the same 5-second slice: no checkpoint has written them.
        player.position_ms.set(14'300);
        run().harness().settle();
        // Run by hand while the root is still mounted, so the hooks can still read the live
        // position from the player store.
        run().life().run_quit_hooks();
    }
    stop();
    start();
    EXPECT_EQ(player::use_player().position_ms.get_untracked(), 14'300u);
}

// The theme handed to the framework: counted by an effect that reads the installed theme.
class RootTheme : public RootTest {
protected:
    // The order matters: the base resets the process state, start() mounts the root with its first
    // theme, and only then is the counting effect created in that run's reactive runtime.
    void SetUp() override {
        RootTest::SetUp();
        start();
        // Reading the theme inside the effect is what subscribes it to later installs. It captures
        // the fixture, which outlives the run because TearDown ends the run first.
        reactive::create_effect([this] {
            (void)ui::current_theme();
            ++m_installs;
        });
        // The effect's own first run is not a change of theme, so it must not count.
        m_installs = 0;
    }

    // Clears the count first and settles last, so m_installs afterwards tells how many themes this
    // one edit sent. Fields changed in the same edit belong to the same update.
    void change(const std::function<void(settings::Settings&)>& edit) {
        m_installs = 0;
        settings::update_settings(edit);
        run().harness().settle();
    }

    // A colour the theme lacks gives "none", so the comparison fails with a readable text instead
    // of reading an empty optional.
    std::string colour(std::string_view name, bool dark) const {
        const auto value = ui::current_theme_untracked()->colour(name);
        return value ? (dark ? value->dark : value->light).hex() : "none";
    }
    // -1 stands for a missing number; no radius or glow expected in these tests is negative, so it
    // cannot match by accident.
    float number(std::string_view name) const { return ui::current_theme_untracked()->number(name).value_or(-1); }

    int m_installs = 0;
};

struct PresetCase {
    std::string_view id;
    float radius, radius_sm, radius_lg, radius_xl, glow;
    // The one colour compared as a sample of the preset; light and dark are its two values.
    std::string_view variable;
    std::string_view light;  // as Rgba::hex writes it
    std::string_view dark;
};

// Presets with equal radii differ in glow: heavy-metal and studio both have 4, 3, 6, 8 but glow 1
// and 0, and tolvex and synthwave both have 12, 8, 18, 24 but glow 0 and 1. The corners and the
// glow are thus seen to vary independently.
const PresetCase PRESET_CASES[] = {
    // The default id leaves the built-in colours as they are.
    {"tolvex", 12, 8, 18, 24, 0, "primary", "#7c3aedff", "#a78bfaff"},
    {"heavy-metal", 4, 3, 6, 8, 1, "background", "#000000ff", "#000000ff"},
    {"synthwave", 12, 8, 18, 24, 1, "primary", "#b11261ff", "#ed82b7ff"},
    {"vitrane-aero", 18, 13, 24, 30, 1, "background", "#cde6f6ff", "#172a36ff"},
    {"studio", 4, 3, 6, 8, 0, "primary", "#27272aff", "#e5e5e6ff"},
};

class RootThemePresets : public RootTheme, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(RootThemePresets, choosing_a_preset_sends_one_theme_with_its_radii_glow_and_colours) {
    const PresetCase& c = GetParam();
    // Start from another preset, so every case is a change.
    change([](settings::Settings& s) { s.color_theme = "bubblegum"; });
    // No row uses the starting preset's id, and change() clears the count again, so the install of
    // the starting preset is not included below.
    change([&](settings::Settings& s) { s.color_theme = std::string(c.id); });
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(number("radius"), c.radius);
    EXPECT_EQ(number("radius-sm"), c.radius_sm);
    EXPECT_EQ(number("radius-lg"), c.radius_lg);
    EXPECT_EQ(number("radius-xl"), c.radius_xl);
    EXPECT_EQ(number("glow"), c.glow);
    EXPECT_EQ(colour(c.variable, false), c.light);
    EXPECT_EQ(colour(c.variable, true), c.dark);
}

// Test names may not contain dashes, so "heavy-metal" becomes "heavy_metal".
INSTANTIATE_TEST_SUITE_P(Root, RootThemePresets, ::testing::ValuesIn(PRESET_CASES), [](const auto& info) {
    std::string name(info.param.id);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST_F(RootTheme, a_custom_palettes_corners_and_glow_send_one_theme_each) {
    // The palette and the id that selects it are set in a single edit, which is why one install is
    // expected and not two.
    change([](settings::Settings& s) {
        themes::Palette palette;
        palette.corners = themes::Corners::Round;
        palette.glow = true;
        s.custom_theme = palette;
        s.color_theme = "custom";
    });
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(number("radius"), 18);
    EXPECT_EQ(number("radius-sm"), 13);
    EXPECT_EQ(number("radius-lg"), 24);
    EXPECT_EQ(number("radius-xl"), 30);
    EXPECT_EQ(number("glow"), 1);
    // The optional can be dereferenced because the first edit filled it, and the palette shows
    // because color_theme is still "custom".
    change([](settings::Settings& s) { s.custom_theme->corners = themes::Corners::Sharp; });
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(number("radius"), 4);
    change([](settings::Settings& s) { s.custom_theme->glow = false; });
    EXPECT_EQ(m_installs, 1);
    EXPECT_EQ(number("glow"), 0);
}

TEST_F(RootTheme, settings_outside_the_theme_send_nothing_and_the_appearance_only_the_appearance) {
    // custom_origin holds a preset's id here, yet it must not count as choosing that preset.
    change([](settings::Settings& s) {
        s.volume = 0.25f;
        s.balance = 0.5f;
        s.eq.bands[3] = 4.0f;
        s.custom_origin = "heavy-metal";
    });
    EXPECT_EQ(m_installs, 0);
    // The update does run, but the value stays equal, so no theme may be sent.
    change([](settings::Settings& s) { s.color_theme = s.color_theme; });
    EXPECT_EQ(m_installs, 0);
    EXPECT_EQ(ui::appearance_setting(), ui::AppearanceSetting::System);
    change([](settings::Settings& s) { s.theme = themes::Appearance::Dark; });
    EXPECT_EQ(ui::appearance_setting(), ui::AppearanceSetting::Dark);
    EXPECT_TRUE(ui::is_dark_untracked());
    // A theme's colours hold a light and a dark value together, so going dark only changes which
    // one is used and needs no new theme.
    EXPECT_EQ(m_installs, 0);
}

// The language: the environment's, unless the settings choose one.
class RootLocale : public RootTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(RootLocale, the_environments_language_picks_the_texts) {
    // Must be set before start(), as the root picks its language while mounting. It goes out of
    // scope before TearDown and puts the previous variables back.
    LocaleEnvironment environment(GetParam().lang);
    start();
    // The expected texts are read from the table, so rewording a translation does not break the
    // test. For the French row the table is the English one.
    for (std::string_view key : {"nav.home", "common.cancel", "player.pick_something"})
        EXPECT_EQ(framework::i18n::tr(key), locale_table_text(GetParam().table, key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Root, RootLocale, ::testing::ValuesIn(LOCALE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootTest, the_settings_language_overrides_the_environment_from_the_start_and_when_changed) {
    LocaleEnvironment environment("es_ES.UTF-8");
    write_storage_file(storage_file(), {{std::string(settings::SETTINGS_KEY), R"({"language":"pt-BR"})"}});
    start();
    EXPECT_EQ(framework::i18n::tr("common.cancel"), locale_table_text("pt-BR", "common.cancel"));
    // There is no settle between the update and the check: the new language must be in force as
    // soon as update_settings returns.
    settings::update_settings([](settings::Settings& s) { s.language = "zh"; });
    EXPECT_EQ(framework::i18n::tr("common.cancel"), locale_table_text("zh", "common.cancel"));
    // Clearing the setting falls back to the environment, which still says es_ES because the
    // variables stay set until the test ends.
    settings::update_settings([](settings::Settings& s) { s.language = std::nullopt; });
    EXPECT_EQ(framework::i18n::tr("common.cancel"), locale_table_text("es", "common.cancel"));
}

// The main window's hooks.
TEST_F(RootTest, closing_the_main_window_quits_the_program) {
    start();
    auto window = desktop::main_window();
    ASSERT_TRUE(window);
    (*window)->request_close();
    EXPECT_TRUE((*window)->widget()->isVisible()) << "the request itself closes nothing: it asks to quit";
    QCoreApplication::processEvents();
    // Exactly one quit, with code 0. RootRun's callback only records the code, so the test process
    // itself goes on.
    EXPECT_EQ(run().quit_codes(), std::vector<int>{0});
    EXPECT_FALSE((*window)->widget()->isVisible()) << "the quit event closes the window";
}

// With the classic player up, the main window's close lets it go as closed (the program runs on), and
// closing the classic player then brings the modern player back in it instead of quitting.
TEST_F(RootTest, closing_the_main_window_beside_the_classic_player_and_then_the_player_returns_to_the_modern_one) {
    // The mode is put in the storage file so that the run comes up with the classic player already
    // showing.
    write_storage_file(storage_file(), {{std::string(settings::SETTINGS_KEY), R"({"player_mode":"winamp"})"}});
    start();
    run().harness().settle();
    const auto classic = desktop::find_window(pages::classic::CLASSIC_WINDOW_ID);
    ASSERT_TRUE(classic);
    ASSERT_TRUE(windows::skinned_player_shows());
    auto window = desktop::main_window();
    ASSERT_TRUE(window);
    (*window)->request_close();
    QCoreApplication::processEvents();
    run().harness().settle();
    EXPECT_TRUE(run().quit_codes().empty());
    // Closed is a state here and not the end of the window: the same handle is shown again further
    // down.
    EXPECT_EQ((*window)->visibility(), desktop::WindowVisibility::Closed);
    EXPECT_FALSE((*window)->widget()->isVisible());

    pages::classic::close_classic_player();
    QCoreApplication::processEvents();
    run().harness().settle();
    EXPECT_TRUE(run().quit_codes().empty());
    // The return to the modern player goes through the setting as well, so a later start would not
    // bring the classic player up again.
    EXPECT_EQ(settings::use_settings_ctx().get_untracked().player_mode, settings::PlayerMode::Modern);
    EXPECT_TRUE((*window)->widget()->isVisible());
    EXPECT_EQ((*window)->visibility(), desktop::WindowVisibility::Visible);
    EXPECT_FALSE(desktop::find_window(pages::classic::CLASSIC_WINDOW_ID));
}

TEST_F(RootTest, a_second_launch_or_a_reopen_shows_the_hidden_main_window_again) {
    start();
    const auto window = desktop::main_window();
    ASSERT_TRUE(window);
    for (auto kind : {desktop::AppEventKind::SecondInstance, desktop::AppEventKind::Reopen}) {
        // Hidden anew in each round, so the second kind of event also has to bring the window back
        // by itself.
        windows::hide_app_window();
        EXPECT_FALSE((*window)->widget()->isVisible());
        run().life().emit_event(desktop::AppEvent{kind, {}});
        EXPECT_TRUE((*window)->widget()->isVisible());
        EXPECT_EQ((*window)->visibility(), desktop::WindowVisibility::Visible);
    }
    // Files opened from the desktop are not a request for the window.
    windows::hide_app_window();
    run().life().emit_event(desktop::AppEvent{desktop::AppEventKind::OpenedFiles, {"/x.mp3"}});
    EXPECT_FALSE((*window)->widget()->isVisible());
}

TEST_F(RootTest, the_root_fills_its_wiring_and_clears_it_when_it_ends) {
    start();
    // Asks root_wiring() again at each call, so the same lambda can compare the state before and
    // after the unmount. The four entries are a sample from different areas.
    const auto filled = [] {
        const wiring::RootWiring& w = wiring::root_wiring();
        return std::vector<bool>{static_cast<bool>(w.show_app_window), static_cast<bool>(w.queue_tracks),
                                 static_cast<bool>(w.send_volume_command), static_cast<bool>(w.search_local_tracks)};
    };
    EXPECT_EQ(filled(), (std::vector<bool>{true, true, true, true}));
    // The settings reach the window store through it.
    const auto window = desktop::main_window();
    ASSERT_TRUE(window);
    windows::hide_app_window();
    settings::switch_to_modern_player();
    EXPECT_TRUE((*window)->widget()->isVisible());
    // Unmounts the session but keeps the RootRun, so the cleared wiring can be checked before the
    // harness and the storage go.
    run().session().unmount();
    EXPECT_EQ(filled(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(RootTest, the_stores_end_with_the_root_and_their_accessors_stop_afterwards) {
    start();
    run().session().unmount();
    EXPECT_FALSE(desktop::root_scope().has_value());
    EXPECT_FALSE(desktop::main_window().has_value());
    // The store can still be asked after the root has ended; it answers with no window rather than
    // with a stale handle.
    EXPECT_EQ(windows::read_window_handle(windows::use_windows_store()), std::nullopt);
    // Showing a window that is gone does nothing.
    windows::show_app_window();
}

}  // namespace
}  // namespace tolvex
