// Classic skins in the real program under Xvfb: a generated skin installed from the skins page's
// "Install skin…" through the file picker is stored in the data folder's "Skins", chosen (the settings
// name it and the skinned player), and shows as a card; installing the same file again stores it under
// the next free name; after a restart the chosen skin is loaded again. A skin file dropped on the window
// (XDND, as a file manager drops it: tests/e2e/xdnd_drop.py) is installed and chosen; a file that is no
// skin gets a message with its whole name and what is wrong, two at once one message naming both, and
// changes nothing. Positions are those of the main window at its default
// 1200 x 800 size. Set TOLVEX_SCREENSHOT_DIR to keep pictures of each step.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"
#include "skins/support/skin_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint SKINS_ENTRY(70, 526);
constexpr QPoint INSTALL_SKIN(1018, 49);
// Where the button's label is read before it is pressed.
constexpr QRect INSTALL_SKIN_LABEL(975, 36, 120, 26);
constexpr const char* PICKER_TITLE = "Choose Winamp skins";

class SkinsEndToEnd : public AppWindowTest {
protected:
    SkinsEndToEnd() : AppWindowTest("tolvex-skins-e2e") {}

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(
            *s_x,
            {.data_folder = data_folder(),
             .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::skins=debug,kyv_app_tolvex::ui::toast=debug"});
    }

    fs::path skin_file() const { return m_root.path() / "skins" / "Generated_Look.wsz"; }
    // Drops the files on the middle of the window; the helper's exit code (0: the window took the drop).
    int drop_on_window(const std::vector<fs::path>& files) {
        const fs::path script = fs::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/e2e/xdnd_drop.py";
        std::vector<std::string> arguments{script.string(), std::to_string(m_window), "600", "400"};
        for (const fs::path& file : files)
            arguments.push_back(file.string());
        return run_command("/usr/bin/python3", arguments, s_x->environment(), 45s).exit_code;
    }
    // "Install skin…" once the page shows it, then the picker.
    void install_from_the_page() {
        ASSERT_TRUE(shows_text(INSTALL_SKIN_LABEL, "Install skin")) << "the skins page is not shown";
        click(INSTALL_SKIN);
        answer_picker(PICKER_TITLE, skin_file());
    }
};

TEST_F(SkinsEndToEnd, a_skin_installed_from_the_page_is_stored_chosen_and_loaded_again_after_a_restart) {
    write_file(skin_file(), presentable_skin(210, "GENERATED LOOK"));
    ASSERT_NE(start_app(), 0u);
    open_route(SKINS_ENTRY, "Skins");
    picture("skins-e2e-1-empty");

    install_from_the_page();
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("skin loaded: Generated_Look.wsz") > 0; }))
        << "the installed skin was not loaded: " << m_apps.output();
    EXPECT_TRUE(fs::exists(data_folder() / "Skins" / "Generated_Look.wsz"));
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && settings.value("active_skin", "") == "Generated_Look.wsz" &&
               settings.value("player_mode", "") == "winamp";
    })) << stored("tolvex.settings").dump();
    EXPECT_GT(m_apps.count_in_output("toast shown: "), 0u) << "no notice said it was installed";
    picture("skins-e2e-2-installed");

    install_from_the_page();
    EXPECT_TRUE(wait_for([&] { return fs::exists(data_folder() / "Skins" / "Generated_Look 2.wsz"); }))
        << "the second copy was not stored under the next free name: " << m_apps.output();
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("skin loaded: Generated_Look 2.wsz") > 0; }));
    EXPECT_EQ(stop_app(), 0) << m_output;

    ASSERT_NE(start_app(), 0u);
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("skin loaded: Generated_Look 2.wsz") > 0; }))
        << "the chosen skin was not loaded at start: " << m_apps.output();
    EXPECT_EQ(stop_app(), 0) << m_output;
}

TEST_F(SkinsEndToEnd, a_skin_dropped_on_the_window_is_installed_and_a_file_that_is_no_skin_changes_nothing) {
    const fs::path dropped = m_root.path() / "drops" / "Dropped_Look.wsz";
    const fs::path not_a_skin = m_root.path() / "drops" / "Notes.wsz";
    write_file(dropped, presentable_skin(120, "DROPPED LOOK"));
    write_file(not_a_skin, "just some text, not an archive");
    ASSERT_NE(start_app(), 0u);

    ASSERT_EQ(drop_on_window({not_a_skin}), 0) << "the window did not take the drop";
    EXPECT_TRUE(wait_for([&] {
        return m_apps.count_in_output(
                   "Notes.wsz is not a Winamp skin. It is not a zip archive, and skins always are.") > 0;
    })) << "no message said the file is no skin: "
        << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("not installed: Notes.wsz: not a zip archive (Not a zip archive)"), 1u);
    EXPECT_FALSE(fs::exists(data_folder() / "Skins" / "Notes.wsz"));

    // Two at once: one notice names both.
    const fs::path todo = m_root.path() / "drops" / "todo list.zip";
    write_file(todo, "more text");
    ASSERT_EQ(drop_on_window({not_a_skin, todo}), 0) << "the window did not take the drop";
    EXPECT_TRUE(wait_for([&] {
        return m_apps.count_in_output("2 files are not Winamp skins: Notes.wsz and todo list.zip.") > 0;
    })) << m_apps.output();

    ASSERT_EQ(drop_on_window({dropped}), 0) << "the window did not take the drop";
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("skin loaded: Dropped_Look.wsz") > 0; }))
        << "the dropped skin was not loaded: " << m_apps.output();
    EXPECT_TRUE(fs::exists(data_folder() / "Skins" / "Dropped_Look.wsz"));
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && settings.value("active_skin", "") == "Dropped_Look.wsz";
    })) << stored("tolvex.settings").dump();
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
