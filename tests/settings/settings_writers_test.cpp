// The settings writers: their clamps as they reach "storage.json", the volume command, the toggles, the
// readers' subscriptions, the guard against non-finite floats, and the per-track equalizer rules.

#include "settings/settings_writers.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "persist/storage_fixture.h"
#include "persist/track_eqs.h"
#include "persist/unread_records.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/track_eq_rules.h"
#include "support/failing_calls.h"
#include "wiring/root_wiring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>

namespace tolvex::settings {
namespace {

namespace reactive = framework::reactive;

// The tests drive the settings writers and read the outcome from the live record, the stored text
// or the calls that reach the root wiring. The fixture plays the root: its two callbacks append to
// m_sent and count in m_shown, so a test can see what a writer asked for besides the save. Each
// test calls init() itself, after it has chosen the storage or put a text into it, and before the
// first writer. The equalizer tests use the same fixture and pass curves between the live record
// and the per-track map.
class SettingsWriters : public testing::StorageTest {
protected:
    void SetUp() override {
        testing::StorageTest::SetUp();
        framework::i18n::reset_for_tests();
        wiring::fill_root_wiring({.show_app_window = [this] { ++m_shown; },
                                  .send_volume_command = [this](float volume) { m_sent.push_back(volume); }});
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture, so they are cleared here, while it still
        // exists; a writer called later would otherwise reach dead members.
        wiring::clear_root_wiring();
        framework::i18n::reset_for_tests();
        testing::StorageTest::TearDown();
    }

    // Reads without subscribing, so a check never becomes a dependency of an effect.
    Settings current() { return use_settings_ctx().get_untracked(); }

    std::vector<float> m_sent;
    int m_shown = 0;
};

// One row of the clamp table. `write` runs on freshly initialised settings, and `field` picks the
// value to compare from the settings parsed back from disk. An empty `sent` is an expectation too:
// no volume command may go out.
struct ClampCase {
    std::string_view name;
    std::function<void()> write;
    float (*field)(const Settings&);
    double stored;              // the field as "storage.json" holds it afterwards
    std::optional<float> sent;  // the volume command, for the volume writer
};

float balance_of(const Settings& s) {
    return s.balance;
}
float volume_of(const Settings& s) {
    return s.volume;
}
// The row count is converted so that it fits the common `field` signature; whole numbers from 0 to
// 20 are exact in a float.
float rows_of(const Settings& s) {
    return static_cast<float>(s.winamp.playlist_rows);
}
float scale_of(const Settings& s) {
    return s.winamp_scale;
}

// Rows that write once start from the defaults, which show in the results: volume 0.8 and 4
// playlist rows. Half a row is 14.5 at scale 1, so a whole one is 29 times the scale: a drag of
// 130 at scale 2 is 130 / 58 = 2.24 steps, which gives 4 + 2 = 6. At scale 0 a drag of 10 divides
// to infinity and ends at 20, while 0 / 0 is NaN and leaves the 4. Infinity is clamped like any
// large number; only NaN keeps the old value. The scale writer takes tenths, so 15 is stored as
// 1.5.
const ClampCase CLAMP_CASES[] = {
    {"balance_inside_the_dead_zone_is_centred", [] { set_balance_setting(0.05f); }, balance_of, 0.0, {}},
    {"balance_just_inside_the_dead_zone_on_the_left", [] { set_balance_setting(-0.079f); }, balance_of, 0.0, {}},
    {"balance_at_the_dead_zone_edge_is_kept", [] { set_balance_setting(0.08f); }, balance_of, 0.08f, {}},
    {"balance_above_one", [] { set_balance_setting(1.7f); }, balance_of, 1.0, {}},
    {"balance_below_minus_one", [] { set_balance_setting(-3.0f); }, balance_of, -1.0, {}},
    {"balance_infinite", [] { set_balance_setting(-INFINITY); }, balance_of, -1.0, {}},
    {"balance_nan_keeps_the_previous_value",
     [] {
         // Moves the balance off its default of 0 first, so that keeping the previous value can be
         // told from falling back to the default.
         set_balance_setting(0.5f);
         set_balance_setting(std::nanf(""));
     },
     balance_of,
     0.5,
     {}},
    {"volume_above_one", [] { set_volume_setting(1.2f); }, volume_of, 1.0, 1.0f},
    {"volume_below_zero", [] { set_volume_setting(-0.5f); }, volume_of, 0.0, 0.0f},
    {"volume_unchanged_still_saves_and_sends", [] { set_volume_setting(0.8f); }, volume_of, 0.8f, 0.8f},
    {"volume_nan_keeps_and_sends_the_previous_value", [] { set_volume_setting(std::nanf("")); }, volume_of, 0.8f, 0.8f},
    {"rows_grow_by_whole_steps_of_the_scale", [] { resize_playlist_rows(130.0f, 2.0f); }, rows_of, 6, {}},
    {"rows_stop_at_zero", [] { resize_playlist_rows(-400.0f, 2.0f); }, rows_of, 0, {}},
    {"rows_stop_at_twenty", [] { resize_playlist_rows(2000.0f, 2.0f); }, rows_of, 20, {}},
    {"rows_without_a_drag_stay_and_still_save", [] { resize_playlist_rows(std::nullopt, 2.0f); }, rows_of, 4, {}},
    {"rows_round_half_a_step_away_from_zero", [] { resize_playlist_rows(14.5f, 1.0f); }, rows_of, 5, {}},
    {"rows_round_minus_half_a_step_away_from_zero", [] { resize_playlist_rows(-14.5f, 1.0f); }, rows_of, 3, {}},
    {"rows_with_scale_zero_saturate", [] { resize_playlist_rows(10.0f, 0.0f); }, rows_of, 20, {}},
    {"rows_with_no_drag_at_scale_zero_stay", [] { resize_playlist_rows(0.0f, 0.0f); }, rows_of, 4, {}},
    {"rows_with_a_nan_drag_stay", [] { resize_playlist_rows(std::nanf(""), 2.0f); }, rows_of, 4, {}},
    {"scale_one_and_a_half", [] { set_winamp_scale(15); }, scale_of, 1.5, {}},
    {"scale_three", [] { set_winamp_scale(30); }, scale_of, 3.0, {}},
    {"scale_one", [] { set_winamp_scale(10); }, scale_of, 1.0, {}},
};

// Takes only the parameter interface from GoogleTest, because TestWithParam would bring in a
// second Test base beside the one from the storage fixture.
class SettingsClamp : public SettingsWriters, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SettingsClamp, holds_the_range_in_the_stored_file) {
    // Has to come before init(), so that the settings work on the file from the start.
    use_file_storage();
    init();
    GetParam().write();
    // The file is written behind the writer's back, so it is read only after the flush has
    // reported success.
    ASSERT_TRUE(framework::storage::flush_storage());
    auto file = nlohmann::json::parse(tolvex::testing::read_file(m_folder.path() / "storage.json"));
    // The settings are a JSON text held as a string inside the JSON file, hence the second parse.
    auto settings = parse_settings(file.at(std::string(SETTINGS_KEY)).get<std::string>());
    ASSERT_TRUE(settings.has_value()) << settings.error().text;
    // Both sides are compared as floats: 0.08f widened to double and narrowed again is the same
    // float, so exact equality holds.
    EXPECT_EQ(GetParam().field(*settings), static_cast<float>(GetParam().stored));
    if (GetParam().sent)
        EXPECT_EQ(m_sent, std::vector<float>{*GetParam().sent});
    else
        EXPECT_TRUE(m_sent.empty());
    // Clamping is ordinary work and leaves no record from the persistence layer.
    EXPECT_TRUE(persist_records().empty());
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Writers, SettingsClamp, ::testing::ValuesIn(CLAMP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWriters, the_volume_command_goes_out_after_the_save) {
    init();
    std::optional<std::string> stored_when_sent;
    // Looks into the store at the moment of the command. Had the command gone first, the text
    // would be absent or hold the old volume, and one of the two checks below would fail.
    wiring::fill_root_wiring({.send_volume_command = [&](float) { stored_when_sent = stored(SETTINGS_KEY); }});
    set_volume_setting(0.25f);
    ASSERT_TRUE(stored_when_sent.has_value());
    EXPECT_EQ(parse_settings(*stored_when_sent).value().volume, 0.25f);
}

TEST_F(SettingsWriters, toggling_shuffle_twice_restores_it_and_saves_twice) {
    init();
    toggle_shuffle_setting();
    EXPECT_TRUE(current().shuffle);
    toggle_shuffle_setting();
    EXPECT_FALSE(current().shuffle);
    // Counts from the start of the test, so it also shows that init() writes nothing by itself.
    EXPECT_EQ(memory().writes(), 2u);
}

TEST_F(SettingsWriters, the_player_face_flips_and_the_way_back_shows_the_app_window) {
    init();
    toggle_player_mode();
    EXPECT_EQ(current().player_mode, PlayerMode::Winamp);
    toggle_player_mode();
    EXPECT_EQ(current().player_mode, PlayerMode::Modern);
    // With the stored text gone and the player already modern, only the next call can bring the
    // text back.
    memory().remove(SETTINGS_KEY);
    switch_to_modern_player();
    EXPECT_EQ(current().player_mode, PlayerMode::Modern);
    EXPECT_TRUE(stored(SETTINGS_KEY).has_value()) << "saved although nothing changed";
    // The three calls together ask for the window exactly once.
    EXPECT_EQ(m_shown, 1);
}

TEST_F(SettingsWriters, a_reader_in_an_effect_runs_again_only_when_the_record_changed) {
    init();
    std::vector<float> seen;
    // The effect runs at once and notes 0. The first 0.5 runs it again and the second does not;
    // 0.02 lies in the dead zone and becomes 0, which is a change; the final 0 is none. Five
    // readings would mean that equal records notify as well.
    reactive::create_effect([&] { seen.push_back(read_balance_setting()); });
    set_balance_setting(0.5f);
    set_balance_setting(0.5f);
    set_balance_setting(0.02f);
    set_balance_setting(0.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(read_repeat_setting(), Repeat::Off);
    EXPECT_FALSE(read_shuffle_setting());
    EXPECT_EQ(read_eq_setting(), Eq{});
}

TEST_F(SettingsWriters, no_change_stores_a_float_that_is_not_finite) {
    init();
    // Sets finite values that differ from the defaults, so that the checks can tell a restored
    // value from a default one.
    update_settings([](Settings& s) {
        s.eq.preamp = 2.0f;
        s.saved_themes.push_back(themes::Saved{"s1", "Mine", {}});
        s.saved_themes[0].palette.tint = 0.6f;
    });
    // Mixes broken and sound floats in one change. A broken float with a predecessor returns to
    // it, as the preamp does to 2.0 and the first theme's tint to 0.6. One inside a newly added
    // object has no predecessor and takes a default, as the custom theme's tint (0.3) and the new
    // backdrop's opacity do.
    update_settings([](Settings& s) {
        s.eq.preamp = std::nanf("");
        s.eq.bands[3] = INFINITY;
        s.winamp_scale = std::nanf("");
        s.custom_theme = themes::Palette{};
        s.custom_theme->tint = std::nanf("");
        s.saved_themes[0].palette.tint = std::nanf("");
        s.saved_themes.push_back(themes::Saved{"s2", "New", {}});
        s.saved_themes[1].palette.backdrop = themes::Backdrop{"a.png", std::nanf("")};
        s.volume = 0.5f;
    });
    auto settings = parse_settings(*stored(SETTINGS_KEY));
    ASSERT_TRUE(settings.has_value()) << settings.error().text;
    EXPECT_EQ(settings->eq.preamp, 2.0f);
    EXPECT_EQ(settings->eq.bands[3], 0.0f);
    EXPECT_EQ(settings->winamp_scale, 2.0f);
    EXPECT_EQ(settings->custom_theme->tint, 0.3f);
    EXPECT_EQ(settings->saved_themes[0].palette.tint, 0.6f);
    EXPECT_EQ(settings->saved_themes[1].palette.backdrop->opacity, themes::DEFAULT_BACKDROP_OPACITY);
    EXPECT_EQ(settings->volume, 0.5f) << "the finite parts of the change are kept";
    // The live record must be repaired too, not just the text: NaN is unequal to itself, so one
    // left in memory would fail this comparison.
    EXPECT_EQ(*settings, current());
}

// The fields are filled by position, so a change in the order of Track's members has to be
// followed here. Tracks made here differ only in what comes from the id.
Track track(std::string id) {
    return Track{id, "local", "T", "", "", std::nullopt, std::nullopt, "/" + id, 0, std::nullopt};
}

// Auto is on because the rules neither remember nor apply a curve without it; `enabled` stays at
// its default.
Eq curve_eq(float preamp, float band) {
    Eq eq;
    eq.is_auto = true;
    eq.preamp = preamp;
    eq.bands.fill(band);
    return eq;
}

using TrackEqRules = SettingsWriters;

TEST_F(TrackEqRules, a_remembered_curve_comes_back_and_leaves_enabled_and_auto_alone) {
    init();
    update_settings([](Settings& s) { s.eq = curve_eq(-3.5f, 2.0f); });
    remember_track_eq(track("a"));
    // Flattens the curve and switches the equalizer off after remembering. Applying must bring
    // back -3.5 and 2.0 but leave the switch off, although it was on when the curve was
    // remembered.
    update_settings([](Settings& s) {
        s.eq = curve_eq(0.0f, 0.0f);
        s.eq.enabled = false;
    });
    apply_track_eq(track("a"));
    Eq expected = curve_eq(-3.5f, 2.0f);
    expected.enabled = false;
    EXPECT_EQ(current().eq, expected);
    EXPECT_EQ(parse_settings(*stored(SETTINGS_KEY)).value().eq, expected);
}

TEST_F(TrackEqRules, with_auto_off_nothing_is_remembered_or_applied) {
    // An entry is the preamp followed by ten bands. Its 5 differs from the live preamp of 1, so a
    // wrong apply would show in the record and a wrong remember in the text.
    store(persist::TRACK_EQS_KEY, R"({"a":[5,[1,1,1,1,1,1,1,1,1,1]]})");
    init();
    update_settings([](Settings& s) { s.eq.preamp = 1.0f; });
    remember_track_eq(track("a"));
    apply_track_eq(track("a"));
    EXPECT_EQ(current().eq.preamp, 1.0f);
    EXPECT_EQ(stored(persist::TRACK_EQS_KEY), R"({"a":[5,[1,1,1,1,1,1,1,1,1,1]]})");
}

TEST_F(TrackEqRules, a_track_without_an_entry_or_no_current_track_changes_nothing) {
    init();
    update_settings([](Settings& s) { s.eq = curve_eq(1.0f, 1.0f); });
    remember_track_eq(std::nullopt);
    EXPECT_EQ(stored(persist::TRACK_EQS_KEY), std::nullopt);
    remember_track_eq(track("a"));
    update_settings([](Settings& s) { s.eq = curve_eq(4.0f, 4.0f); });
    // Track "b" has no entry while "a" has one, so neither the other track's curve nor a flat one
    // may replace the live curve.
    apply_track_eq(track("b"));
    apply_track_eq(std::nullopt);
    EXPECT_EQ(current().eq, curve_eq(4.0f, 4.0f));
}

TEST_F(TrackEqRules, an_id_named_twice_applies_its_later_curve) {
    // JSON text can name a key twice; the two curves differ in every number, so the result shows
    // which one won.
    store(persist::TRACK_EQS_KEY, R"({"a":[1,[1,1,1,1,1,1,1,1,1,1]],"a":[2,[2,2,2,2,2,2,2,2,2,2]]})");
    init();
    update_settings([](Settings& s) { s.eq.is_auto = true; });
    apply_track_eq(track("a"));
    EXPECT_EQ(current().eq, curve_eq(2.0f, 2.0f));
}

TEST_F(TrackEqRules, an_unreadable_map_applies_nothing_and_the_next_remember_keeps_one_entry_after_a_side_copy) {
    // Nine bands instead of ten make the whole map unreadable, not just this entry.
    const std::string bad = R"({"old":[0,[0,0,0,0,0,0,0,0,0]]})";
    store(persist::TRACK_EQS_KEY, bad);
    init();
    update_settings([](Settings& s) { s.eq = curve_eq(1.5f, -1.0f); });
    apply_track_eq(track("old"));
    EXPECT_EQ(current().eq, curve_eq(1.5f, -1.0f));
    ASSERT_EQ(persist_records().size(), 1u);
    EXPECT_TRUE(persist_records()[0].message.starts_with("storage `tolvex.eq.tracks` is unreadable: "));
    // The new map starts empty, so "old" does not carry over; its text survives only in the side
    // file, byte for byte.
    remember_track_eq(track("a"));
    EXPECT_EQ(stored(persist::TRACK_EQS_KEY), R"({"a":[1.5,[-1.0,-1.0,-1.0,-1.0,-1.0,-1.0,-1.0,-1.0,-1.0,-1.0]]})");
    EXPECT_EQ(tolvex::testing::read_file(m_folder.path() / "tolvex.eq.tracks.unreadable.json"), bad);
}

// The probe of a map that could not be read now: the curve used to go into an empty map whose save the store
// refused, and was lost for the run and the next. It is kept in memory, applied from there, and laid over
// the map once the map reads.
TEST_F(TrackEqRules, a_map_that_cannot_be_read_now_keeps_the_runs_curve_and_takes_it_once_it_reads) {
    use_file_storage();
    TrackEqs kept;
    // A hundred entries make the map big enough to get a file of its own, which the assertion
    // after the directory loop confirms.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(persist::insert_track_eq(kept, "kept-" + std::to_string(i), EqCurve{1.0f, {}}));
    persist::save_track_eqs(kept);
    ASSERT_TRUE(framework::storage::flush_storage());
    std::string map_file;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / "Storage"))
        map_file = entry.path().filename().string();
    ASSERT_FALSE(map_file.empty()) << "the map has a file of its own";
    // Drops the store and what persist remembers, so that the map has to be opened from disk
    // again.
    framework::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();
    const std::string file_before = tolvex::testing::read_file(m_folder.path() / "Storage" / map_file);

    tolvex::testing::FailingCalls calls;
    // EMFILE means that the process is out of file descriptors, which says nothing about the
    // content, so the map must not be treated as unreadable.
    calls.fail_named(framework::core::sys::Call::Open, map_file, EMFILE, 1000);
    init();
    update_settings([](Settings& s) { s.eq = curve_eq(2.5f, -2.0f); });
    remember_track_eq(track("a"));
    // Flattens the live curve, so that the 2.5 checked below can only come from the remembered
    // one.
    update_settings([](Settings& s) { s.eq = curve_eq(0.0f, 0.0f); });
    apply_track_eq(track("a"));
    EXPECT_EQ(current().eq, curve_eq(2.5f, -2.0f)) << "the run's curve comes back in the run";
    // Saving now would replace the hundred kept curves with a single one, so the file has to stay
    // as it was.
    EXPECT_EQ(tolvex::testing::read_file(m_folder.path() / "Storage" / map_file), file_before);

    calls.stop_failing();
    // A curve remembered once the map reads, before its awaited read ran: both of the run's curves last.
    update_settings([](Settings& s) { s.eq = curve_eq(1.5f, 3.0f); });
    remember_track_eq(track("b"));
    // Runs the waiting read at once. The result must hold 100 kept curves plus "a", remembered
    // during the failure, and "b", remembered after it: 102.
    persist::read_awaited_records_now();
    const auto map = persist::load_track_eqs();
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->size(), 102u) << "the kept curves and the run's";
    EXPECT_EQ(map->at("a"), (EqCurve{2.5f, curve_eq(2.5f, -2.0f).bands}));
    EXPECT_EQ(map->at("b"), (EqCurve{1.5f, curve_eq(1.5f, 3.0f).bands}));
    EXPECT_EQ(map->at("kept-7"), (EqCurve{1.0f, {}}));
}

}  // namespace
}  // namespace tolvex::settings
