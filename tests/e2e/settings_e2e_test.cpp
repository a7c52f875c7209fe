// The settings page in the real program under Xvfb, driven by presses: Dark, Español, open at login and
// the classic player are chosen; the autostart entry appears in a private XDG_CONFIG_HOME; "Sitio web"
// hands one https address to a recording xdg-open stub first on PATH; after a restart the stored settings
// and the autostart entry are all still there. Positions are those of the main window at its default
// 1200 x 800 size (the page's rows, and its about card once scrolled to the end). Set
// TOLVEX_SCREENSHOT_DIR to keep pictures of each step.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint DARK(1097, 137);
constexpr QPoint LANGUAGE(1101, 211);
constexpr QPoint SPANISH(1050, 311);
constexpr QPoint OPEN_AT_LOGIN(1127, 361);
constexpr QPoint CLASSIC_PLAYER(1102, 286);
constexpr QPoint PAGE_BODY(400, 650);
constexpr QPoint WEBSITE_IN_SPANISH(875, 610);
// Labels read before the presses that follow them: the page, its open menu, the page in Spanish, and
// the about card scrolled into view.
constexpr QRect DARK_LABEL(1070, 125, 75, 26);
constexpr QRect SPANISH_LABEL(1020, 299, 100, 24);
constexpr QRect OPEN_AT_LOGIN_LABEL(285, 343, 140, 22);
constexpr QRect WEBSITE_LABEL(845, 598, 90, 24);

class SettingsEndToEnd : public AppWindowTest {
protected:
    SettingsEndToEnd() : AppWindowTest("tolvex-settings-e2e") {}

    fs::path config_home() const { return m_root.path() / "config"; }
    fs::path stubs() const { return m_root.path() / "bin"; }
    fs::path opened() const { return m_root.path() / "opened.txt"; }
    fs::path autostart_entry() const { return config_home() / "autostart" / "app.tolvex.player.desktop"; }

    void SetUp() override {
        AppWindowTest::SetUp();
        fs::create_directories(stubs());
        const fs::path stub = stubs() / "xdg-open";
        std::ofstream(stub) << "#!/bin/sh\necho \"$@\" >> '" << opened().string() << "'\n";
        fs::permissions(stub, fs::perms::owner_all);
    }

    QProcessEnvironment app_environment() const override {
        const char* path = std::getenv("PATH");
        return tolvex::testing::app_environment(
            *s_x, {.data_folder = data_folder(),
                   .log = "info,kyv_app_tolvex::shell=debug",
                   .extra = {{"XDG_CONFIG_HOME", config_home().string()},
                             {"PATH", stubs().string() + ":" + (path ? path : "/usr/bin:/bin")}}});
    }

    nlohmann::json settings() const {
        const auto stored_settings = stored("tolvex.settings");
        return stored_settings.is_object() ? stored_settings : nlohmann::json::object();
    }
    bool settings_hold(const char* key, const char* value) const {
        const auto all = settings();
        return all.contains(key) && all[key].is_string() && all[key] == value;
    }
};

TEST_F(SettingsEndToEnd, choices_made_by_presses_are_kept_across_a_restart_and_the_website_opens_once) {
    ASSERT_NE(start_app(), 0u);
    shortcut("ctrl+comma", "mod+,");
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("route: Settings") > 0; })) << m_apps.output();
    ASSERT_TRUE(shows_text(DARK_LABEL, "Dark")) << "the settings page is not shown";

    click(DARK);
    EXPECT_TRUE(wait_for([&] { return settings_hold("theme", "dark"); })) << settings().dump();

    click(LANGUAGE);
    ASSERT_TRUE(shows_text(SPANISH_LABEL, "Espa")) << "the language menu did not open";
    picture("settings-e2e-1-languages");
    const std::size_t shells = m_apps.count_in_output("shell built");
    click(SPANISH);
    EXPECT_TRUE(wait_for([&] { return settings_hold("language", "es"); })) << settings().dump();
    // The shell is built anew in the chosen language.
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("shell built") > shells; })) << m_apps.output();
    ASSERT_TRUE(shows_text(OPEN_AT_LOGIN_LABEL, "Abrir")) << "the page is not shown in Spanish";

    click(OPEN_AT_LOGIN);
    EXPECT_TRUE(wait_for([&] { return fs::exists(autostart_entry()); })) << "no autostart entry was written";
    EXPECT_NE(read_file(autostart_entry()).find("Exec="), std::string::npos);

    click(CLASSIC_PLAYER);
    EXPECT_TRUE(wait_for([&] { return settings_hold("player_mode", "winamp"); })) << settings().dump();
    picture("settings-e2e-2-chosen");

    // The about card at the end of the page.
    ASSERT_EQ(s_x->xdotool({"mousemove", "--window", std::to_string(m_window), std::to_string(PAGE_BODY.x()),
                            std::to_string(PAGE_BODY.y()), "click", "--repeat", "60", "--delay", "10", "5"})
                  .exit_code,
              0);
    ASSERT_TRUE(shows_text(WEBSITE_LABEL, "Sitio web")) << "the about card is not in view";
    picture("settings-e2e-3-about");
    click(WEBSITE_IN_SPANISH);
    EXPECT_TRUE(wait_for([&] { return !read_file(opened()).empty(); })) << "the website was not opened";
    const std::string addresses = read_file(opened());
    EXPECT_TRUE(addresses.starts_with("https://")) << addresses;
    EXPECT_EQ(std::count(addresses.begin(), addresses.end(), '\n'), 1) << addresses;
    EXPECT_EQ(stop_app(), 0) << m_output;

    ASSERT_NE(start_app(), 0u);
    EXPECT_EQ(stop_app(), 0) << m_output;
    EXPECT_TRUE(settings_hold("theme", "dark")) << settings().dump();
    EXPECT_TRUE(settings_hold("language", "es")) << settings().dump();
    EXPECT_TRUE(settings_hold("player_mode", "winamp")) << settings().dump();
    EXPECT_TRUE(fs::exists(autostart_entry()));
}

}  // namespace
}  // namespace tolvex::testing
