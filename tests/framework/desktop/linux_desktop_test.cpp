// The Linux desktop backend in the offscreen test application: Qt's clipboard, the autostart entry
// through DesktopServices, environment values from the process, and Qt's file dialog answering
// chosen paths or cancelled.

#include "engine_test.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/environment_reader.h"
#include "framework/desktop/file_picker_dialog.h"
#include "framework/desktop/linux_desktop_backend.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace framework::desktop;
using tolvex::testing::ScopedVariable;
using tolvex::testing::spin_until;
using tolvex::testing::TempFolder;

// Gives each test its own configuration folder and a service over the Linux backend. Members are
// built in the order they are declared, so the folder exists before the variable that names it,
// and both exist before SetUp creates the service.
class LinuxDesktopTest : public tolvex::testing::EngineThreadTest {
protected:
    void SetUp() override {
        // The override hides the base version, so it has to be called here; without it the test
        // thread would not be marked as the engine thread when the service is built.
        EngineThreadTest::SetUp();
        // No portal answers on a connection that was never made: appearance stays light.
        services = std::make_unique<DesktopServices>(
            std::make_unique<LinuxDesktopBackend>(LoginItemSpec{"app.tolvex.player", "Tolvex", "/usr/bin/tolvex", {}},
                                                  QDBusConnection(QStringLiteral("no-bus"))));
    }

    TempFolder config{"tolvex-config"};
    // The autostart entry is written below this folder, which keeps the tests away from the real
    // login items of whoever runs them.
    ScopedVariable xdg{"XDG_CONFIG_HOME", config.path().string()};
    std::unique_ptr<DesktopServices> services;
};

TEST_F(LinuxDesktopTest, clipboard_text_round_trips) {
    ASSERT_TRUE(services->set_clipboard_text("{\"name\":\"Dusk\"}").has_value());
    EXPECT_EQ(services->clipboard_text(), "{\"name\":\"Dusk\"}");
}

// Turns the entry on, asks for its state and turns it off again, checking the file on disk as well
// as the answers. The steps build on each other, so a failed wait ends the test.
TEST_F(LinuxDesktopTest, open_at_login_writes_and_removes_the_autostart_entry) {
    const auto entry = config / "autostart/app.tolvex.player.desktop";
    // Two layers: the outer optional tells whether the callback has run, the inner expected
    // whether the operation succeeded. The callback writes through a reference, so this variable
    // has to outlive the wait.
    std::optional<std::expected<void, DesktopError>> set_on;
    services->set_login_item(true, [&](auto answer) { set_on = answer; });
    ASSERT_TRUE(spin_until([&] { return set_on.has_value(); }));
    ASSERT_TRUE(set_on->has_value()) << set_on->error().message;
    EXPECT_TRUE(std::filesystem::exists(entry));

    std::optional<std::expected<bool, DesktopError>> state;
    services->query_login_item([&](auto answer) { state = answer; });
    ASSERT_TRUE(spin_until([&] { return state.has_value(); }));
    // An error answer makes value() throw, which GoogleTest reports as a failure.
    EXPECT_EQ(state->value(), true);

    std::optional<std::expected<void, DesktopError>> set_off;
    services->set_login_item(false, [&](auto answer) { set_off = answer; });
    ASSERT_TRUE(spin_until([&] { return set_off.has_value(); }));
    ASSERT_TRUE(set_off->has_value());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(LinuxDesktopTest, environment_comes_from_the_process_and_defaults_to_light) {
    // A LANGUAGE list would win over LC_ALL here, since the locale is not C.
    ScopedVariable language("LANGUAGE", std::nullopt);
    ScopedVariable all("LC_ALL", "pt_BR.UTF-8");
    ScopedVariable motion(REDUCED_MOTION_VARIABLE, "1");
    LinuxDesktopBackend backend(LoginItemSpec{"app.tolvex.player", "Tolvex", "/usr/bin/tolvex", {}},
                                QDBusConnection(QStringLiteral("no-bus")));
    const EnvironmentValues values = backend.environment();
    EXPECT_EQ(values.locale, "pt-BR");
    EXPECT_EQ(values.appearance, Appearance::Light);
    EXPECT_TRUE(values.prefers_reduced_motion);
    EXPECT_EQ(values.platform_kind, PlatformKind::Desktop);
    EXPECT_EQ(values.safe_area, SafeAreaInsets{});
    EXPECT_FALSE(backend.capabilities().watches_environment);
}

// Only the exact lowercase word gives dark: `Dark` with a capital and an unset variable both end
// in light. Each round sets the variable first and then builds a fresh backend, so no round sees a
// value from the one before.
TEST_F(LinuxDesktopTest, the_appearance_variable_chooses_dark_on_a_desktop_without_the_setting) {
    const std::pair<std::optional<std::string>, Appearance> cases[] = {{"dark", Appearance::Dark},
                                                                       {"light", Appearance::Light},
                                                                       {"Dark", Appearance::Light},
                                                                       {std::nullopt, Appearance::Light}};
    for (const auto& [value, appearance] : cases) {
        ScopedVariable chosen(APPEARANCE_VARIABLE, value);
        LinuxDesktopBackend backend(LoginItemSpec{"app.tolvex.player", "Tolvex", "/usr/bin/tolvex", {}},
                                    QDBusConnection(QStringLiteral("no-bus")));
        // The streamed value names the row that failed, as the loop gives the cases no names of
        // their own.
        EXPECT_EQ(backend.environment().appearance, appearance) << value.value_or("unset");
    }
}

// -- Qt's file dialog, driven as a user would.

class FilePickerTest : public tolvex::testing::EngineThreadTest {
protected:
    void SetUp() override {
        EngineThreadTest::SetUp();
        // The file and the folder have to exist before a dialog opens, because the tests select
        // them by name.
        tolvex::testing::write_file(folder / "song.mp3", "ID3");
        std::filesystem::create_directories(folder / "album");
    }

    // The open picker dialog, once it is shown.
    QFileDialog* shown_dialog() {
        QFileDialog* found = nullptr;
        // The result of the wait is not needed: on a timeout `found` is still null, and callers
        // test for that.
        spin_until([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // The visibility check passes over dialogs that were closed but not yet deleted.
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    // Sends the request, waits for the dialog, lets `user` act on it and waits for the answer.
    // This relies on services.pick() returning while the dialog is still open. Nullopt means that
    // no dialog appeared or no answer came in time; a cancelled pick is still an answer.
    std::optional<PickAnswer> pick(const PickRequest& request, const std::function<void(QFileDialog&)>& user) {
        std::optional<PickAnswer> received;
        services.pick(request, [&](PickAnswer answer) { received = std::move(answer); });
        QFileDialog* dialog = shown_dialog();
        if (dialog == nullptr)
            return std::nullopt;
        // Moves the dialog to the fixture's folder, so that `user` can select by bare name, such
        // as `song.mp3`, wherever the picker started.
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        user(*dialog);
        spin_until([&] { return received.has_value(); });
        return received;
    }

    TempFolder folder;
    DesktopServices services{
        std::make_unique<LinuxDesktopBackend>(LoginItemSpec{"app.tolvex.player", "Tolvex", "/usr/bin/tolvex", {}},
                                              QDBusConnection(QStringLiteral("no-bus")))};
};

TEST_F(FilePickerTest, a_chosen_file_is_answered_with_its_path) {
    const auto answer =
        pick(PickRequest{"Add music", PickKind::Files, true, PickFilter{"Audio files", {"mp3", "flac"}}},
             [](QFileDialog& dialog) {
                 EXPECT_EQ(dialog.windowTitle(), "Add music");
                 // Each extension is listed in lower and upper case, so that `SONG.MP3` also
                 // matches where names are compared by case.
                 EXPECT_EQ(dialog.nameFilters(), QStringList{"Audio files (*.mp3 *.MP3 *.flac *.FLAC)"});
                 dialog.selectFile("song.mp3");
                 // QFileDialog makes accept() protected while QDialog has it public. The call is
                 // virtual, so the cast still runs the file dialog's own version.
                 static_cast<QDialog&>(dialog).accept();  // the Open button
             });
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->status, PickStatus::Chosen);
    EXPECT_EQ((*answer)->paths, std::vector<std::filesystem::path>{folder / "song.mp3"});
}

// The steps depend on their order: home while nothing else is set, then the XDG music folder, then
// the folder of the last choice, which wins over both.
TEST_F(FilePickerTest, opens_in_the_music_folder_else_home_then_where_the_last_choice_was_made) {
    TempFolder home;
    // HOME and XDG_CONFIG_HOME both point into the temporary home, so the real user's folders
    // cannot decide the result.
    ScopedVariable home_variable("HOME", home.path().string());
    ScopedVariable config("XDG_CONFIG_HOME", (home / ".config").string());
    std::filesystem::create_directories(home / ".config");
    const QString home_path = QString::fromStdString(home.path().string());
    // Opens a picker, notes its folder before anything moves it, and cancels. An empty string
    // means that no dialog appeared.
    auto opened_in = [&] {
        QString where;
        services.pick(PickRequest{"Add music", PickKind::FilesOrFolders, true, std::nullopt}, [](const PickAnswer&) {});
        if (QFileDialog* dialog = shown_dialog()) {
            where = dialog->directory().absolutePath();
            dialog->reject();
            // Lets the closing finish, so that the next call does not find this dialog again.
            tolvex::testing::drain_events();
        }
        return where;
    };
    // No Music folder: home, not the program's working folder.
    EXPECT_EQ(opened_in(), home_path);
    // The XDG user folder for music, wherever the user put it.
    std::filesystem::create_directories(home / "Tunes");
    tolvex::testing::write_file(home / ".config" / "user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    // The first picker was cancelled in home, yet this one opens in Tunes: a cancelled pick is not
    // remembered, and the user folders are looked up again for each picker.
    EXPECT_EQ(opened_in(), home_path + "/Tunes");

    // A choice made elsewhere: the next picker of the run opens there.
    const auto answer = pick(PickRequest{"Add music", PickKind::Files, false, std::nullopt}, [](QFileDialog& dialog) {
        dialog.selectFile("song.mp3");
        static_cast<QDialog&>(dialog).accept();
    });
    // Checked from the outside in: an answer came, it is no error, and it is a choice. Each test
    // guards the dereference after it.
    ASSERT_TRUE(answer && *answer && (**answer).status == PickStatus::Chosen);
    EXPECT_EQ(opened_in(), QString::fromStdString(folder.path().string()));
    EXPECT_EQ(picker_start_folder(), QString::fromStdString(folder.path().string()));
}

// Cancelling is a normal result and not an error: the expected holds a value whose status is
// Cancelled and whose path list is empty.
TEST_F(FilePickerTest, closing_the_dialog_is_cancelled) {
    const auto answer = pick(PickRequest{"Add music", PickKind::Files, false, std::nullopt},
                             [](QFileDialog& dialog) { dialog.reject(); });
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->status, PickStatus::Cancelled);
    EXPECT_TRUE((*answer)->paths.empty());
}

// A plain Qt dialog for existing files enters a selected folder when Open is pressed. With
// FilesOrFolders the folder itself has to come back as the chosen path.
TEST_F(FilePickerTest, a_folder_is_taken_when_files_or_folders_are_asked) {
    const auto answer =
        pick(PickRequest{"Add music", PickKind::FilesOrFolders, true, std::nullopt}, [](QFileDialog& dialog) {
            dialog.selectFile("album");
            static_cast<QDialog&>(dialog).accept();  // the Open button
        });
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->status, PickStatus::Chosen);
    EXPECT_EQ((*answer)->paths, std::vector<std::filesystem::path>{folder / "album"});
}

}  // namespace
