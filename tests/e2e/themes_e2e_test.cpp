// Themes in the real program under Xvfb: Ctrl+, shows the theme section with its preset cards; pressing
// Synthwave stores it as the colour theme; on the Custom tab the accent's hex field takes 0EA5E9 and
// Enter, and Save stores the palette as "My theme 1", which is active; after a restart it still is.
// Positions are those of the main window at 1200 x 1000, the settings page unscrolled. Set TOLVEX_SCREENSHOT_DIR to
// keep pictures of each step.

#include "e2e/app_window_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint SYNTHWAVE_CARD(428, 815);
constexpr QPoint CUSTOM_TAB(433, 562);
constexpr QPoint ACCENT_TRIGGER(352, 707);
constexpr QPoint PICKER_HEX_FIELD(352, 592);
constexpr QPoint SAVE_THEME(1071, 621);
constexpr QPoint SAVE_CONFIRM(1108, 744);

class ThemesEndToEnd : public AppWindowTest {
protected:
    ThemesEndToEnd() : AppWindowTest("tolvex-themes-e2e") {}

    // The theme card sits below the general settings: the window takes the screen's height so the
    // gallery and the editor are in view without scrolling.
    void open_settings_tall() {
        ASSERT_EQ(s_x->xdotool({"windowmove", std::to_string(m_window), "0", "0"}).exit_code, 0);
        ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(m_window), "1200", "1000"}).exit_code, 0);
        ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window) && s_x->geometry(m_window)->height() == 1000; }));
        shortcut("ctrl+comma", "mod+,");
    }

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(
            *s_x,
            {.data_folder = data_folder(),
             .log =
                 "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::backdrops=debug,kyv_app_tolvex::ui::toast=debug"});
    }
};

TEST_F(ThemesEndToEnd, a_preset_a_picked_picture_and_the_custom_theme_last_across_a_restart) {
    ASSERT_NE(start_app(), 0u);
    open_settings_tall();
    picture("themes-e2e-1-gallery");

    click(SYNTHWAVE_CARD);
    EXPECT_TRUE(wait_for([&] { return stored("tolvex.settings").value("color_theme", "") == "synthwave"; }))
        << stored("tolvex.settings").dump();
    picture("themes-e2e-2-synthwave");

    click(CUSTOM_TAB);
    ASSERT_TRUE(wait_for([&] { return stored("tolvex.settings").value("color_theme", "") == "synthwave"; }));
    click(ACCENT_TRIGGER);
    picture("themes-e2e-3-picker");
    click(PICKER_HEX_FIELD);
    key("ctrl+a");
    for (const char* digit : {"0", "e", "a", "5", "e", "9"})
        key(digit);
    key("Return");
    key("Escape");  // the picker closes: a press outside it would only close it
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.value("color_theme", "") == "custom" && settings.contains("custom_theme") &&
               settings["custom_theme"].value("accent", "") == "#0EA5E9";
    })) << stored("tolvex.settings").dump();
    picture("themes-e2e-4-custom");

    click(SAVE_THEME);
    picture("themes-e2e-5-save");
    const auto saved_count = [&] {
        const auto settings = stored("tolvex.settings");
        return settings.contains("saved_themes") ? settings["saved_themes"].size() : 0u;
    };
    // The popover may open after the first press on its Save: a press that missed it lands on the preview,
    // which does nothing, and is made again.
    for (int attempt = 0; attempt < 5 && saved_count() == 0; ++attempt) {
        click(SAVE_CONFIRM);
        (void)wait_for([&] { return saved_count() > 0; }, 2s);
    }
    const auto settings_after_save = stored("tolvex.settings");
    ASSERT_EQ(saved_count(), 1u) << settings_after_save.dump();
    const std::string saved_id = settings_after_save["saved_themes"][0].value("id", "");
    EXPECT_EQ(settings_after_save["saved_themes"][0].value("name", ""), "My theme 1");
    EXPECT_EQ(settings_after_save.value("color_theme", ""), saved_id);
    EXPECT_TRUE(std::regex_match(saved_id, std::regex("saved-[0-9a-f]{12}"))) << saved_id;
    picture("themes-e2e-6-saved");
    EXPECT_EQ(stop_app(), 0) << m_output;

    // After a restart the saved theme is still the active one, with its accent.
    ASSERT_NE(start_app(), 0u);
    open_settings_tall();
    picture("themes-e2e-7-restarted");
    const auto settings = stored("tolvex.settings");
    EXPECT_EQ(settings.value("color_theme", ""), saved_id);
    EXPECT_EQ(settings["custom_theme"].value("accent", ""), "#0EA5E9");
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
