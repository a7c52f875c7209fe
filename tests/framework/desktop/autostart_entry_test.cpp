// Opening at login on Linux: the XDG autostart entry is written, read and removed where the XDG rules
// put it, with an Exec line that no path can break, and only for a plain application identifier.

#include "framework/desktop/autostart_entry.h"

#include "engine_test.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace framework::desktop;
using tolvex::testing::read_file;
using tolvex::testing::ScopedVariable;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

// The space in the executable's path forces quotes around it in the Exec line, while the plain
// argument needs none.
LoginItemSpec player_spec() {
    return LoginItemSpec{"app.tolvex.player", "Tolvex", "/opt/Tolvex Player/tolvex", {"--hidden"}};
}

class AutostartTest : public ::testing::Test {
protected:
    // The folder has to be declared before the variable, which takes its path when it is built.
    // With it the entries land in a temporary folder and not in the autostart folder of whoever
    // runs the tests.
    TempFolder config{"tolvex-config"};
    ScopedVariable xdg{"XDG_CONFIG_HOME", config.path().string()};
    std::filesystem::path entry_path() const { return config / "autostart/app.tolvex.player.desktop"; }
};

TEST_F(AutostartTest, turning_on_writes_the_entry_and_turning_off_removes_it) {
    const AutostartEntry entry(player_spec());
    // The result holds either a state or an error, so it is compared with false: a bare truth test
    // would only tell that the state could be read, and would pass for an entry that is off.
    ASSERT_EQ(entry.is_enabled(), false);

    ASSERT_TRUE(entry.set_enabled(true).has_value());
    EXPECT_EQ(read_file(entry_path()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Tolvex\n"
              "Exec=\"/opt/Tolvex Player/tolvex\" --hidden\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(entry.is_enabled(), true);
    EXPECT_FALSE(std::filesystem::exists(entry_path().string() + ".tmp"));

    ASSERT_TRUE(entry.set_enabled(false).has_value());
    EXPECT_FALSE(std::filesystem::exists(entry_path()));
    EXPECT_EQ(entry.is_enabled(), false);
    EXPECT_TRUE(entry.set_enabled(false).has_value()) << "removing an absent entry succeeds";
}

TEST_F(AutostartTest, a_relative_config_home_is_ignored_for_the_home_folder) {
    TempFolder home("tolvex-home");
    // Takes the place of the absolute path the fixture set. HOME is pointed at a temporary folder
    // as well, so that the expected path does not depend on the user's own home.
    ScopedVariable relative("XDG_CONFIG_HOME", "relative/config");
    ScopedVariable home_variable("HOME", home.path().string());
    const auto path = AutostartEntry(player_spec()).path();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, home / ".config/autostart/app.tolvex.player.desktop");
}

TEST_F(AutostartTest, without_config_home_or_home_the_login_item_is_unavailable) {
    ScopedVariable no_config("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable no_home("HOME", std::nullopt);
    const auto state = AutostartEntry(player_spec()).is_enabled();
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().kind, DesktopErrorKind::Unavailable);
}

struct StateCase {
    std::string_view name;
    std::string text;
    bool is_enabled;
};

// A marker counts only inside the [Desktop Entry] group, so Hidden=true under [Desktop Action x]
// leaves the entry on. The row with CR LF line ends needs the CR dropped from the value, or
// "false" would not be recognised.
const StateCase STATE_CASES[] = {
    {"plain_entry", "[Desktop Entry]\nType=Application\nExec=tolvex\n", true},
    {"hidden_entry", "[Desktop Entry]\nExec=tolvex\nHidden=true\n", false},
    {"disabled_by_the_desktop", "[Desktop Entry]\r\nX-GNOME-Autostart-enabled=false\r\n", false},
    {"marker_in_another_group", "[Desktop Entry]\nExec=tolvex\n[Desktop Action x]\nHidden=true\n", true},
};

class AutostartState : public AutostartTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(AutostartState, reads_an_entry_kept_but_disabled_as_off) {
    // The fresh config folder has no autostart folder yet, and set_enabled, which would make it,
    // is not called here.
    std::filesystem::create_directories(entry_path().parent_path());
    write_file(entry_path(), GetParam().text);
    EXPECT_EQ(AutostartEntry(player_spec()).is_enabled(), GetParam().is_enabled);
}

INSTANTIATE_TEST_SUITE_P(Autostart, AutostartState, ::testing::ValuesIn(STATE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class AutostartIdentifier : public AutostartTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutostartIdentifier, that_could_leave_the_autostart_folder_is_refused) {
    LoginItemSpec spec = player_spec();
    spec.app_id = GetParam();
    const auto written = AutostartEntry(spec).set_enabled(true);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, DesktopErrorKind::Invalid);
    // Not even the folder is there, so the identifier is refused before anything is created.
    EXPECT_FALSE(std::filesystem::exists(config / "autostart"));
}

// The identifier becomes the entry's file name, so it may not be empty, start with a dot, or hold
// a slash, a space or two dots in a row.
INSTANTIATE_TEST_SUITE_P(Autostart, AutostartIdentifier,
                         ::testing::Values("", "../evil", "a/b", ".hidden", "app id", "app..id"));

TEST_F(AutostartTest, control_characters_in_the_arguments_are_refused) {
    LoginItemSpec spec = player_spec();
    // Written as it stands, the line break would end the Exec line and start a second one that
    // names /bin/sh.
    spec.arguments = {"--x\nExec=/bin/sh"};
    const auto written = AutostartEntry(spec).set_enabled(true);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, DesktopErrorKind::Invalid);
    EXPECT_FALSE(std::filesystem::exists(entry_path()));
}

struct QuoteCase {
    std::string_view name;
    std::string argument;
    std::string quoted;  // before the file's own backslash doubling
};

const QuoteCase QUOTE_CASES[] = {
    {"plain_path", "/usr/bin/tolvex", "/usr/bin/tolvex"},
    {"space", "/opt/My Apps/tolvex", "\"/opt/My Apps/tolvex\""},
    {"field_code_look_alike", "--volume=100%u", "--volume=100%%u"},
    {"shell_variable", "/a/$HOME", "\"/a/\\$HOME\""},
    {"double_quote_and_backtick", "a\"b`c", "\"a\\\"b\\`c\""},
    {"backslash", "a\\b", "\"a\\\\b\""},
    {"empty", "", "\"\""},
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, keeps_each_argument_one_literal_argument) {
    EXPECT_EQ(quote_exec_argument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Autostart, ExecQuoting, ::testing::ValuesIn(QUOTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Two layers of escaping meet here: quoting turns the one backslash into two, and the string rules
// of the desktop file double each of those. The C++ literal doubles them once more, so its eight
// backslashes stand for four in the file.
TEST_F(AutostartTest, a_backslash_is_written_as_four_in_the_file) {
    LoginItemSpec spec = player_spec();
    spec.executable = "/opt/a\\b/tolvex";
    // Without arguments the line ends right after the closing quote, which the searched text
    // relies on.
    spec.arguments.clear();
    const auto text = AutostartEntry(spec).text();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Exec=\"/opt/a\\\\\\\\b/tolvex\"\n"), std::string::npos) << *text;
}

}  // namespace
