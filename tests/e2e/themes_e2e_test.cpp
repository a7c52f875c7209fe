// Themes in the real program under Xvfb: Ctrl+, shows the theme section with its preset cards; pressing
// Synthwave stores it as the colour theme; on the Custom tab the accent's picker opens and its hex field
// takes 0EA5E9 and Enter, and Save stores the palette as "My theme 1", which is active; after a restart it
// still is. Then a generated 3000 x 2000 PNG picked through the real file dialog becomes the custom
// palette's background at 35 % under twelve hex digits + ".png" in "Backdrops", and a drag along the tint
// slider stores the full tint. Positions are those of the main window at 1200 x 1000 (the settings page
// unscrolled, or three wheel steps down); before each press the test waits until the step before shows
// (a label read by OCR, the text field's word that it has the keyboard). Set TOLVEX_SCREENSHOT_DIR to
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
constexpr QPoint SYNTHWAVE_CUSTOMIZE(539, 881);
constexpr QPoint ACCENT_TRIGGER(352, 707);
constexpr QPoint PICKER_HEX_FIELD(352, 592);
constexpr QPoint SAVE_THEME(1071, 621);
constexpr QPoint SAVE_CONFIRM(1108, 744);
// With the page scrolled three wheel steps down on the Custom tab.
constexpr QPoint PAGE_POINT(900, 700);
constexpr QPoint IMAGE_CHOOSE(448, 833);
constexpr QPoint TINT_START(300, 593);
constexpr QPoint TINT_END(545, 593);
// Where the steps' results are read on the screen before the next press.
constexpr QRect SYNTHWAVE_NAME(296, 862, 140, 26);
constexpr QRect ACCENT_LABEL(285, 663, 100, 26);
constexpr QRect PICKER_HEX_TEXT(330, 580, 150, 26);
constexpr QRect IMAGE_CHOOSE_LABEL(376, 820, 150, 26);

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
    // The same, and the gallery drawn at the window's new height, its cards where the presses expect them.
    void open_theme_gallery() {
        open_settings_tall();
        ASSERT_TRUE(shows_text(SYNTHWAVE_NAME, "Synthwave"));
    }
    // A press on a text field, and the field's word that it has the keyboard.
    void focus_field(QPoint at) {
        const std::size_t before = m_apps.count_in_output("editor focused");
        click(at);
        ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("editor focused") > before; }))
            << "the field did not take the keyboard: " << m_apps.output();
    }

    // The stored settings, an empty object until the program has stored them.
    nlohmann::json settings() const {
        const nlohmann::json value = stored("tolvex.settings");
        return value.is_object() ? value : nlohmann::json::object();
    }

    // The stored custom palette, an empty object while there is none.
    nlohmann::json custom_palette() const {
        const nlohmann::json all = settings();
        return all.contains("custom_theme") && all["custom_theme"].is_object() ? all["custom_theme"]
                                                                               : nlohmann::json::object();
    }

    // Wheel steps down (or up, for a negative count) over a point of the main window.
    void wheel(QPoint at, int steps) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        const QPoint screen = placed->topLeft() + at;
        ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click",
                                "--repeat", std::to_string(std::abs(steps)), "--delay", "60", steps > 0 ? "5" : "4"})
                      .exit_code,
                  0);
    }
    // A press at `from`, a move to `to` in ten steps, a release there.
    void drag(QPoint from, QPoint to) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        std::vector<std::string> arguments{"mousemove", std::to_string(placed->x() + from.x()),
                                           std::to_string(placed->y() + from.y()), "mousedown", "1"};
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = placed->topLeft() + from + (to - from) * step / 10;
            for (const std::string& part : {std::string("sleep"), std::string("0.03"), std::string("mousemove"),
                                            std::to_string(at.x()), std::to_string(at.y())})
                arguments.push_back(part);
        }
        arguments.insert(arguments.end(), {"sleep", "0.05", "mouseup", "1"});
        ASSERT_EQ(s_x->xdotool(arguments).exit_code, 0);
    }

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(
            *s_x,
            {.data_folder = data_folder(),
             .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::backdrops=debug,kyv_app_tolvex::ui::toast=debug,"
                    "framework::ui::text_input=debug"});
    }
};

TEST_F(ThemesEndToEnd, a_preset_a_picked_picture_and_the_custom_theme_last_across_a_restart) {
    ASSERT_NE(start_app(), 0u);
    open_theme_gallery();
    picture("themes-e2e-1-gallery");

    click(SYNTHWAVE_CARD);
    EXPECT_TRUE(wait_for([&] { return settings().value("color_theme", "") == "synthwave"; })) << settings().dump();
    picture("themes-e2e-2-synthwave");

    click(CUSTOM_TAB);
    ASSERT_TRUE(shows_text(ACCENT_LABEL, "Accent")) << "the Custom tab did not open";
    click(ACCENT_TRIGGER);
    ASSERT_TRUE(shows_text(PICKER_HEX_TEXT, "EC4899")) << "the accent's picker did not open";
    picture("themes-e2e-3-picker");
    focus_field(PICKER_HEX_FIELD);
    key("ctrl+a");
    for (const char* digit : {"0", "e", "a", "5", "e", "9"})
        key(digit);
    key("Return");
    key("Escape");  // the picker closes: a press outside it would only close it
    EXPECT_TRUE(wait_for([&] {
        const auto saved = settings();
        return saved.value("color_theme", "") == "custom" && saved.contains("custom_theme") &&
               saved["custom_theme"].value("accent", "") == "#0EA5E9";
    })) << settings().dump();
    picture("themes-e2e-4-custom");

    // The popover's name field takes the keyboard once the popover is drawn where it belongs.
    const std::size_t focused = m_apps.count_in_output("editor focused");
    click(SAVE_THEME);
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("editor focused") > focused; }))
        << "the save popover did not open: " << m_apps.output();
    picture("themes-e2e-5-save");
    const auto saved_count = [&] {
        const auto saved = settings();
        return saved.contains("saved_themes") ? saved["saved_themes"].size() : 0u;
    };
    click(SAVE_CONFIRM);
    EXPECT_TRUE(wait_for([&] { return saved_count() > 0; }));
    const auto settings_after_save = settings();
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
    EXPECT_EQ(settings().value("color_theme", ""), saved_id);
    EXPECT_EQ(custom_palette().value("accent", ""), "#0EA5E9");
    EXPECT_EQ(stop_app(), 0) << m_output;
}

TEST_F(ThemesEndToEnd, a_picked_picture_shows_at_35_percent_and_a_tint_drag_is_stored) {
    // A 3000 x 2000 picture, made here.
    const fs::path picked = m_root.path() / "dunes.png";
    ASSERT_EQ(run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=3000x2000:rate=1", "-frames:v", "1", picked.string()},
                          QProcessEnvironment::systemEnvironment(), 60s)
                  .exit_code,
              0);
    ASSERT_NE(start_app(), 0u);
    open_theme_gallery();
    const auto customized = [&] { return settings().value("color_theme", "") == "custom"; };
    click(SYNTHWAVE_CUSTOMIZE);
    ASSERT_TRUE(wait_for(customized)) << settings().dump();
    ASSERT_TRUE(shows_text(ACCENT_LABEL, "Accent")) << "the editor did not open";
    wheel(PAGE_POINT, 3);
    ASSERT_TRUE(shows_text(IMAGE_CHOOSE_LABEL, "Choose image")) << "the page did not scroll to the picture";
    picture("themes-e2e-picture-1-scrolled");

    click(IMAGE_CHOOSE);
    answer_picker("Choose a background image", picked);
    std::string image;
    EXPECT_TRUE(wait_for([&] {
        const auto saved = settings();
        if (!saved.contains("custom_theme") || !saved["custom_theme"].contains("backdrop"))
            return false;
        image = saved["custom_theme"]["backdrop"].value("image", "");
        return saved.value("color_theme", "") == "custom" &&
               saved["custom_theme"]["backdrop"].value("opacity", 0.0) == 0.35;
    })) << settings().dump()
        << m_apps.output();
    ASSERT_TRUE(std::regex_match(image, std::regex("[0-9a-f]{12}\\.png"))) << image;
    EXPECT_EQ(fs::file_size(data_folder() / "Backdrops" / image), fs::file_size(picked));
    picture("themes-e2e-picture-2-picked");

    const double tint_before = custom_palette().value("tint", -1.0);
    drag(TINT_START, TINT_END);
    EXPECT_TRUE(wait_for([&] { return custom_palette().value("tint", -1.0) == 1.0; }))
        << tint_before << " " << settings().dump();
    picture("themes-e2e-picture-3-tint");
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
