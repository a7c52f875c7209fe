// Installation: picked files are checked, stored under free names, listed and activated, each with its
// toast; failures say why and store nothing; a batch with one success switches to the skinned player.
// Dropped addresses install only ".wsz", ".zip" and ".wal" files that can be read, silently otherwise.

#include "skins/library/skin_install.h"

#include "framework/desktop/fake_desktop_backend.h"
#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "settings/settings_store.h"
#include "skins/library/skin_library_fixture.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tolvex::skins {
namespace {

using kit::ToastKind;
using testing::classic_skin_file;
using testing::SeenToast;

class SkinInstall : public testing::SkinLibraryTest {
protected:
    // Writes a source file into a temporary folder apart from the skins folder, so whatever
    // appears among the installed skins was put there by the installation.
    std::filesystem::path outside(const std::string& name, const std::string& bytes) {
        const auto path = m_outside.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
    // The answer is scripted before the task runs, because the task asks the picker while run() is
    // driving it. The call returns once the whole installation has ended, so tests can check the
    // results at once.
    void pick(std::vector<std::filesystem::path> paths) {
        m_desktop.backend().script_pick_answer(
            framework::desktop::PickResult{framework::desktop::PickStatus::Chosen, std::move(paths)});
        run(pick_skin_files());
    }
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }

    testing::TempFolder m_outside;
};

TEST_F(SkinInstall, APickedSkinIsStoredListedActivatedAndAnnounced) {
    const auto cool = outside("Cool_Skin.zip", classic_skin_file(0x336699));
    pick({cool});
    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(m_desktop.backend().pick_requests().size(), 1u);
    const auto& request = m_desktop.backend().pick_requests().front();
    EXPECT_EQ(request.title, "Choose Winamp skins");
    EXPECT_TRUE(request.is_multiple);
    ASSERT_TRUE(request.filter.has_value());
    EXPECT_EQ(request.filter->name, "Winamp skins");
    EXPECT_EQ(request.filter->extensions, (std::vector<std::string>{"wsz", "zip", "wal"}));

    // The extension changes from .zip to .wsz for a classic skin, but the bytes are stored as they
    // came.
    EXPECT_EQ(testing::read_file(skins_folder() / "Cool_Skin.wsz"), testing::read_file(cool));
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Cool_Skin.wsz"});
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Cool_Skin.wsz");
    EXPECT_EQ(current().active_skin, "Cool_Skin.wsz");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    // The announced name comes from the stored file name: the extension is dropped and the
    // underscore becomes a space, so Cool_Skin.wsz is told as "Cool Skin".
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Cool Skin"}}));

    // The same file twice more: free names, each activated in turn.
    pick({cool});
    pick({cool});
    // The number goes before the extension and starts at 2. The numbered names come first because
    // a space sorts before a full stop.
    EXPECT_EQ(installed_files(), (std::vector<std::string>{"Cool_Skin 2.wsz", "Cool_Skin 3.wsz", "Cool_Skin.wsz"}));
    EXPECT_EQ(current().active_skin, "Cool_Skin 3.wsz");
    EXPECT_EQ(m_toasts->seen.back(), (SeenToast{ToastKind::Success, "Installed Cool Skin 3"}));
}

// A file that is no skin is told by its whole name and one sentence in the user's words; the log keeps
// what the reader said.
TEST_F(SkinInstall, AFileThatIsNoSkinSaysWhyInTheUsersWordsAndStoresNothing) {
    struct Case {
        IncomingSkin file;
        std::string toast;
        std::string logged;
    };
    // A single attribute value of 70,000 characters, past the 64 KiB (65,536) that one value may
    // take.
    const std::string nested = "<a v='" + std::string(70'000, 'v') + "'/>";
    // The cases go through different refusals. The Windows path in the second must shrink to
    // No_Main.wsz in both toast and log. The .wal without a skin is missed for its skin.xml, the
    // .wsz for its main.bmp. Nested.wsz is read as a modern skin despite its extension, because it
    // holds a Skin.xml. Huge.wsz carries no bytes, only the flag for too large, so no 64 MiB file
    // has to be made.
    const std::vector<Case> cases = {
        {{"notes.zip", "just text"},
         "notes.zip is not a Winamp skin. It is not a zip archive, and skins always are.",
         "not installed: notes.zip: not a zip archive (Not a zip archive)"},
        {{"C:\\drops\\No_Main.wsz", testing::make_zip({testing::ZipEntrySpec{"pledit.txt", "[Text]"}})},
         "No_Main.wsz is not a Winamp skin. It is an archive, but holds no skin.",
         "not installed: No_Main.wsz: no main.bmp"},
        {{"Deck.wal", testing::make_zip({testing::ZipEntrySpec{"Deck/readme.txt", "hi"}})},
         "Deck.wal is not a Winamp skin. It is an archive, but holds no skin.",
         "not installed: Deck.wal: no skin.xml"},
        {{"Nested.wsz", testing::make_zip({testing::ZipEntrySpec{"Deck/Skin.xml", nested}})},
         "Nested.wsz is not a Winamp skin. It holds more than a skin may hold.",
         "not installed: Nested.wsz: an attribute value or text run is longer than 64 KiB"},
        {{"Huge.wsz", {}, true},
         "Huge.wsz is not a Winamp skin. It is larger than 64 MiB, the most a skin may take.",
         "not installed: Huge.wsz: larger than the skin size cap"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.file.name);
        // A new capture for each case, so a line logged by one case cannot satisfy the check of
        // the next.
        const framework::log::Capture log;
        m_toasts->seen.clear();
        // The batch gets a copy, as it takes its files by move while the case is still needed for
        // the checks below.
        std::vector<IncomingSkin> files{one.file};
        EXPECT_EQ(run(install_skin_batch(std::move(files))), 0u);
        EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, one.toast}}));
        EXPECT_TRUE(log.contains(framework::log::Level::Warn, std::string(SKINS_LOG_TARGET), one.logged));
    }
    // The existence test must come first: is_empty() throws on a path that does not exist, and a
    // refused installation need not have made the folder.
    EXPECT_TRUE(!std::filesystem::exists(skins_folder()) || std::filesystem::is_empty(skins_folder()));
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    // Not even an unchanged copy of the settings may be written when a batch installs nothing.
    EXPECT_FALSE(stored("tolvex.settings").has_value());
}

// Several refusals of one pick or drop are one notice naming each file, beside the skins it did install;
// many are named up to a few and counted.
TEST_F(SkinInstall, TheRefusalsOfOneBatchAreToldInOneToast) {
    // The good skin stands between refused files, which shows that a refusal does not stop the
    // files after it. The returned count covers installed files only, here 1 of 4.
    std::vector<IncomingSkin> files{{"notes.zip", "just text"},
                                    {"Fine.wsz", classic_skin_file(0x445566)},
                                    {"todo list.wsz", "more text"},
                                    {"Huge.wsz", {}, true}};
    EXPECT_EQ(run(install_skin_batch(std::move(files))), 1u);
    // The refusals are gathered and told at the end: notes.zip comes first in the batch, yet its
    // notice follows the success of Fine.wsz. Names keep the order of the batch.
    EXPECT_EQ(m_toasts->seen,
              (std::vector<SeenToast>{
                  {ToastKind::Success, "Installed Fine"},
                  {ToastKind::Error, "3 files are not Winamp skins: notes.zip, todo list.wsz and Huge.wsz."}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);

    m_toasts->seen.clear();
    std::vector<IncomingSkin> many;
    // Seven refusals go past the limit for naming: the first four are named and the other 7 - 4 =
    // 3 are only counted. The batch above, with three, still names each one.
    for (int i = 1; i <= 7; ++i)
        many.push_back({"note " + std::to_string(i) + ".wsz", "text"});
    EXPECT_EQ(run(install_skin_batch(std::move(many))), 0u);
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error,
                                                       "7 files are not Winamp skins: note 1.wsz, note 2.wsz, note "
                                                       "3.wsz, note 4.wsz and 3 more."}}));
}

// A drop of several skins switches to the skinned player once, after its last file: only the skin it
// ends with runs its scripts, not each one in turn (whose message boxes would pile up as notices).
TEST_F(SkinInstall, ADropOfSeveralSkinsSwitchesThePlayerOnceForItsLastSkin) {
    std::vector<std::string> addresses;
    for (const char* name : {"One.wsz", "Two.wsz", "Three.wsz"})
        addresses.push_back("file://" + outside(name, classic_skin_file(0x102030)).string());
    std::vector<std::string> loaded_at_switch;
    // The effect follows the settings through get(), but reads the loaded skin untracked, so
    // loading a skin does not run it by itself. Each entry is thus the skin that was loaded when
    // the settings changed with the skinned player on. The returned handle is kept in a variable
    // that lives until the test ends.
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        if (settings::use_settings_ctx().get().player_mode != settings::PlayerMode::Winamp)
            return;
        const auto classic = use_skins().classic.get_untracked();
        loaded_at_switch.push_back(classic ? (*classic)->name : std::string());
    });
    // The handler is a plain call that leaves its work to tasks, so nothing can be checked until
    // the clock has run them.
    skin_drop_handler(addresses);
    m_clock.run_until_idle();
    EXPECT_EQ(installed_files().size(), 3u);
    // A switch right after the first file would have recorded One.wsz here. A single entry naming
    // the last file shows that the mode changed only once all three were in.
    EXPECT_EQ(loaded_at_switch, std::vector<std::string>{"Three.wsz"});
}

// Two drops at once, each of a skin and a file that is none: each drop installs its skin and tells its
// own refusal once; nothing is told twice or lost.
TEST_F(SkinInstall, TwoDropsAtOnceEachTellTheirOwnRefusal) {
    const auto first_skin = outside("First.wsz", classic_skin_file(0x112233));
    const auto second_skin = outside("Second.wsz", classic_skin_file(0x332211));
    const auto notes = outside("notes.zip", "just text");
    const auto todo = outside("todo.wal", "more text");
    // The two drops hold their files in opposite order, one with the refused file first and one
    // with it last. Both are started before the clock runs, so neither has finished when the other
    // begins.
    skin_drop_handler({"file://" + notes.string(), "file://" + first_skin.string()});
    skin_drop_handler({"file://" + second_skin.string(), "file://" + todo.string()});
    m_clock.run_until_idle();
    EXPECT_EQ(installed_files(), (std::vector<std::string>{"First.wsz", "Second.wsz"}));
    std::vector<SeenToast> errors;
    std::size_t successes = 0;
    // Successes are only counted and errors collected, because the order between the two drops is
    // not fixed.
    for (const SeenToast& toast : m_toasts->seen) {
        if (toast.kind == ToastKind::Error)
            errors.push_back(toast);
        successes += toast.kind == ToastKind::Success ? 1 : 0;
    }
    EXPECT_EQ(successes, 2u);
    // The two drops interleave at their awaits: their notices come in either order.
    std::ranges::sort(errors, {}, &SeenToast::text);
    // Plain text under a .wal name gets the same reason as under .zip: the content fails as an
    // archive before any skin is looked for in it.
    EXPECT_EQ(errors,
              (std::vector<SeenToast>{{ToastKind::Error,
                                       "notes.zip is not a Winamp skin. It is not a zip archive, and skins always "
                                       "are."},
                                      {ToastKind::Error,
                                       "todo.wal is not a Winamp skin. It is not a zip archive, and skins always "
                                       "are."}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
}

TEST_F(SkinInstall, CancellingSaysNothingAndAPickerErrorIsShown) {
    // A default-made PickResult is the answer of a user who closed the picker without choosing.
    m_desktop.backend().script_pick_answer(framework::desktop::PickResult{});
    run(pick_skin_files());
    EXPECT_TRUE(m_toasts->seen.empty());
    // The picker itself fails here, which is not the same as a cancel. The error's own text
    // reaches the toast unchanged.
    m_desktop.backend().script_pick_answer(std::unexpected(
        framework::desktop::DesktopError{framework::desktop::DesktopErrorKind::System, "the portal is not running"}));
    run(pick_skin_files());
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "the portal is not running"}}));
}

TEST_F(SkinInstall, AModernSkinIsLoadedStoredAndActivated) {
    // The skin lies in a subfolder and its file is spelled Skin.XML, so finding it must depend on
    // neither the top level nor the case. Being modern, it is stored as .wal although it was
    // picked as .zip.
    pick({outside("Deck.zip", testing::make_zip({testing::ZipEntrySpec{"Deck/Skin.XML", R"(<WinampAbstractionLayer>
<skininfo><name>Deck Deluxe</name></skininfo><container id="main"/></WinampAbstractionLayer>)"}}))});
    // The toast takes its name from the file, "Deck", not from the "Deck Deluxe" that the skin
    // gives itself and that is checked below.
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Deck"}}));
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Deck.wal"});
    const auto modern = use_skins().modern.get_untracked();
    ASSERT_TRUE(modern.has_value());
    EXPECT_EQ((*modern)->file, "Deck.wal");
    EXPECT_EQ((*modern)->skin->name, "Deck Deluxe");
    EXPECT_EQ((*modern)->skin->containers.size(), 1u);
    // Only one kind of skin is loaded at a time, so the classic slot has to be empty.
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ(current().active_skin, "Deck.wal");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
}

TEST_F(SkinInstall, AStoreThatCannotBeWrittenShowsTheWriteError) {
    // A regular file takes the folder's path, so the folder cannot be created and the valid skin
    // fails at the storing step instead of at the check of its content.
    std::filesystem::remove_all(skins_folder());
    testing::write_file(skins_folder(), "a file where the folder should be");
    pick({outside("Fine.wsz", classic_skin_file(0x445566))});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "no data directory"}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
}

// A skins folder the program will not use says why, in words that tell the user what to move aside,
// and the log keeps the check's own reason.
TEST_F(SkinInstall, ASkinsFolderThatIsALinkOrAnotherUsersSaysWhyAndIsLogged) {
    // Made before the first pick and kept to the end, so it covers both the link and the folder of
    // another user.
    const framework::log::Capture log;
    std::filesystem::remove_all(skins_folder());
    // The link leads to a real, writable folder. Writing through it would work, so the refusal can
    // come only from the check for links.
    const testing::TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), skins_folder());
    pick({outside("Fine.wsz", classic_skin_file(0x445566))});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "The folder " + skins_folder().string() +
                                                                             " is a link, and Tolvex keeps its files "
                                                                             "only in a real folder. Move the link "
                                                                             "aside and try again."}}));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, "kyv_app_tolvex::blobs",
                             "the Skins collection is not used: the folder " + skins_folder().string() +
                                 " is a link; only a real folder is used"));
    // Nothing may have been written through the link.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);

    // Changing a folder's owner takes root. For other users the test is reported as skipped, but
    // the checks on the link above have already run and their failures still count.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    m_toasts->seen.clear();
    // remove() takes away the link itself and leaves its target alone, which frees the path for a
    // real folder.
    std::filesystem::remove(skins_folder());
    std::filesystem::create_directory(skins_folder());
    // Root could write to this folder whoever owns it, so the refusal below must come from
    // comparing owners and not from a failed write. The test stops if the owner did not change,
    // since the pick would then simply install.
    ASSERT_EQ(::chown(skins_folder().c_str(), 4242, 4242), 0);
    pick({outside("Fine.wsz", classic_skin_file(0x445566))});
    EXPECT_EQ(m_toasts->seen,
              (std::vector<SeenToast>{{ToastKind::Error, "The folder " + skins_folder().string() +
                                                             " belongs to another user, so Tolvex keeps no files in "
                                                             "it. Move it aside and try again."}}));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, "kyv_app_tolvex::blobs",
                             "the Skins collection is not used: the folder " + skins_folder().string() +
                                 " belongs to another user (uid 4242)"));
    EXPECT_TRUE(std::filesystem::is_empty(skins_folder()));
}

TEST_F(SkinInstall, DropsInstallReadableSkinFilesOnly) {
    const auto skin = outside("Cool Skin.wsz", classic_skin_file(0x778899));
    const auto text = outside("notes.txt", "hello");
    // A folder with a skin's extension: the name alone would let it through, but it cannot be read
    // as a file.
    std::filesystem::create_directory(m_outside.path() / "Folder.wsz");
    const std::string folder_address = "file://" + (m_outside.path() / "Folder.wsz").string();
    std::string skin_address = "file://" + skin.string();
    // A dropped address carries its space as %20, and the installed name below shows that it is
    // decoded. The first space found is the one in the file name as long as the temporary path has
    // none.
    skin_address.replace(skin_address.find(' '), 1, "%20");
    // Only one of the five addresses is a local, readable skin file. The others are a folder, a
    // wrong extension, a web address and a file address that names a host.
    skin_drop_handler({folder_address, "file://" + text.string(), skin_address, "https://example.com/x.wsz",
                       "file://server/share/y.wsz"});
    m_clock.run_until_idle();
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Cool Skin.wsz"});
    // The four passed-over addresses leave no toast, because the drop did hold a skin.
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Cool Skin"}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
}

TEST_F(SkinInstall, ADropHoldingNoSkinSaysWhatADropTakes) {
    const auto song = outside("song.flac", "not really sound");
    const auto cover = outside("cover.jpg", "not really a picture");
    std::filesystem::create_directory(m_outside.path() / "Folder.wsz");
    // Three ways to hold no skin: wrong extensions, a folder named like a skin, and an address
    // that is not local. The first has two files and still gives a single notice.
    const std::vector<std::vector<std::string>> drops = {
        {"file://" + song.string(), "file://" + cover.string()},
        {"file://" + (m_outside.path() / "Folder.wsz").string()},
        {"https://example.com/x.wsz"},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.front());
        m_toasts->seen.clear();
        skin_drop_handler(drop);
        m_clock.run_until_idle();
        EXPECT_TRUE(installed_files().empty());
        // The notice is an Info and names no file, unlike the Error for a file that has a skin's
        // extension but fails the check.
        EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Info,
                                                           "Only Winamp skins (.wsz, .wal or .zip files) can be "
                                                           "dropped on the window. To add music, use \u201cAdd "
                                                           "music\u201d."}}));
        EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    }
}

}  // namespace
}  // namespace tolvex::skins
