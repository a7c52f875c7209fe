// The run's settings changes laid over settings that were read only later: each row starts from the
// defaults (what a run that could not read them uses), makes the user's changes, and lays them over the
// kept settings; exactly the members the user set come from the run.

#include "settings/settings_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace tolvex::settings {
namespace {

// Derives the name from the id and sets an accent, so two themes with different ids also differ in
// name, and a palette lost on the way shows up in the comparison.
themes::Saved saved(std::string id) {
    themes::Saved theme;
    theme.id = id;
    theme.name = "Theme " + id;
    theme.palette.accent = "#112233";
    return theme;
}

// Its values differ from the defaults, for example volume 0.25 against 0.8, so a member taken from
// the wrong side is visible in the result.
Settings kept_settings() {
    Settings s;
    s.theme = Appearance::Dark;
    s.language = "zh";
    s.volume = 0.25f;
    s.shuffle = true;
    s.eq.preamp = -2.0f;
    s.eq.bands = {6, 5, 4, 2, 0, 0, 0, 0, 0, 0};
    s.winamp.playlist_rows = 9;
    s.saved_themes = {saved("kept-1"), saved("kept-2")};
    s.color_theme = "kept-1";
    return s;
}

// The two halves act on different records: the changes run on the defaults, while the expectation
// is applied to the kept settings.
struct OverlayCase {
    const char* name;
    std::vector<std::function<void(Settings&)>> changes;  // the user's changes in the run, one by one
    std::function<void(Settings&)> expect;                // what they do to the kept settings
};

// GoogleTest finds this function through the namespace of the type and prints the row's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const OverlayCase& row, std::ostream* out) {
    *out << row.name;
}

// The row that sets volume to 0.9 and back to 0.8 ends equal to its start, yet 0.8 must replace
// the kept 0.25. In the last row the run's list starts empty, so erasing its first element removes
// run-1, and the result is kept-1, kept-2, run-2.
const OverlayCase OVERLAY_CASES[] = {
    {"no_change_gives_the_kept_settings_whole", {}, [](Settings&) {}},
    {"a_volume_set_takes_only_the_volume",
     {[](Settings& s) { s.volume = 0.5f; }},
     [](Settings& s) { s.volume = 0.5f; }},
    {"a_value_set_and_set_back_to_the_default_is_the_users",
     {[](Settings& s) { s.volume = 0.9f; }, [](Settings& s) { s.volume = Settings{}.volume; }},
     [](Settings& s) { s.volume = Settings{}.volume; }},
    {"a_band_moved_keeps_the_kept_curve_around_it",
     {[](Settings& s) { s.eq.bands[9] = 3.0f; }},
     [](Settings& s) { s.eq.bands[9] = 3.0f; }},
    {"one_option_of_an_object_leaves_its_other_options",
     {[](Settings& s) { s.winamp.main_shaded = true; }},
     [](Settings& s) { s.winamp.main_shaded = true; }},
    {"a_language_chosen_replaces_the_kept_one",
     {[](Settings& s) { s.language = "es"; }},
     [](Settings& s) { s.language = "es"; }},
    {"a_language_chosen_and_set_back_to_the_systems_follows_the_system",
     {[](Settings& s) { s.language = "es"; }, [](Settings& s) { s.language.reset(); }},
     [](Settings& s) { s.language.reset(); }},
    {"a_saved_theme_added_joins_the_kept_ones",
     {[](Settings& s) {
         // The run's list holds only this theme, since it began empty. The overlay must append it
         // to the two kept themes and not replace them.
         s.saved_themes.push_back(saved("run-1"));
         s.color_theme = "run-1";
     }},
     [](Settings& s) {
         s.saved_themes.push_back(saved("run-1"));
         s.color_theme = "run-1";
     }},
    {"a_saved_theme_added_and_deleted_leaves_the_kept_ones",
     {[](Settings& s) { s.saved_themes.push_back(saved("run-1")); },
      [](Settings& s) { s.saved_themes.push_back(saved("run-2")); },
      [](Settings& s) { s.saved_themes.erase(s.saved_themes.begin()); }},
     [](Settings& s) { s.saved_themes.push_back(saved("run-2")); }},
};

class SettingsOverlay : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(SettingsOverlay, lays_what_the_user_set_over_the_kept_settings) {
    const Settings start{};
    Settings run = start;
    ChangedMembers changed;
    for (const auto& change : GetParam().changes) {
        // A copy is taken before each change so that every step is compared on its own. The set of
        // changed members grows over the loop and keeps a member even if a later step restores its
        // value.
        const Settings before = run;
        change(run);
        note_changed_members(before, run, changed);
    }
    Settings expected = kept_settings();
    GetParam().expect(expected);
    // When a value was set and restored, start and run are equal, so only the noted members can
    // tell that the user touched it.
    EXPECT_EQ(lay_changes_over(kept_settings(), start, run, changed), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsOverlay, ::testing::ValuesIn(OVERLAY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::settings
