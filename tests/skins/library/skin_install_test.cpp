// Installation: picked files are checked, stored under free names, listed and activated, each with its
// toast; failures say why and store nothing; a batch with one success switches to the skinned player.
// Dropped addresses install only ".wsz", ".zip" and ".wal" files that can be read, silently otherwise.

#include "skins/library/skin_install.h"

#include "framework/desktop/fake_desktop_backend.h"
#include "framework/log/log.h"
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
    std::filesystem::path outside(const std::string& name, const std::string& bytes) {
        const auto path = m_outside.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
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
    ASSERT_EQ(m_desktop.backend().pick_requests().size(), 1u);
    const auto& request = m_desktop.backend().pick_requests().front();
    EXPECT_EQ(request.title, "Choose Winamp skins");
    EXPECT_TRUE(request.is_multiple);
    ASSERT_TRUE(request.filter.has_value());
    EXPECT_EQ(request.filter->name, "Winamp skins");
    EXPECT_EQ(request.filter->extensions, (std::vector<std::string>{"wsz", "zip", "wal"}));

    EXPECT_EQ(testing::read_file(skins_folder() / "Cool_Skin.wsz"), testing::read_file(cool));
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Cool_Skin.wsz"});
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Cool_Skin.wsz");
    EXPECT_EQ(current().active_skin, "Cool_Skin.wsz");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Cool Skin"}}));

    // The same file twice more: free names, each activated in turn.
    pick({cool});
    pick({cool});
    EXPECT_EQ(installed_files(), (std::vector<std::string>{"Cool_Skin 2.wsz", "Cool_Skin 3.wsz", "Cool_Skin.wsz"}));
    EXPECT_EQ(current().active_skin, "Cool_Skin 3.wsz");
    EXPECT_EQ(m_toasts->seen.back(), (SeenToast{ToastKind::Success, "Installed Cool Skin 3"}));
}

TEST_F(SkinInstall, FilesThatAreNoSkinsSayWhyAndStoreNothing) {
    std::string too_large(64 * 1024 * 1024 + 1, 'x');
    const std::vector<std::filesystem::path> files = {
        outside("Plain.wsz", "just text"),
        outside("No_Main.wsz", testing::make_zip({testing::ZipEntrySpec{"pledit.txt", "[Text]"}})),
        outside("Deck.wal", testing::make_zip({testing::ZipEntrySpec{"Deck/readme.txt", "hi"}})),
        outside("Nested.wsz", testing::make_zip({testing::ZipEntrySpec{"Deck/Skin.xml",
                                                                       "<a v='" + std::string(70'000, 'v') + "'/>"}})),
        outside("Huge.wsz", too_large),
        m_outside.path() / "vanished.wsz",
    };
    too_large.clear();
    pick(files);
    ASSERT_EQ(m_toasts->seen.size(), 5u);
    EXPECT_TRUE(m_toasts->seen[0].text.starts_with("Plain is not a Winamp skin. not a zip archive ("))
        << m_toasts->seen[0].text;
    const std::vector<SeenToast> rest(m_toasts->seen.begin() + 1, m_toasts->seen.end());
    EXPECT_EQ(
        rest,
        (std::vector<SeenToast>{
            {ToastKind::Error, "No Main is not a Winamp skin. no main.bmp"},
            {ToastKind::Error, "Deck is not a Winamp skin. no skin.xml"},
            {ToastKind::Error, "Nested is not a Winamp skin. an attribute value or text run is longer than 64 KiB"},
            {ToastKind::Error, "Huge is not a Winamp skin. the file is larger than 64 MiB"},
        }));
    EXPECT_TRUE(!std::filesystem::exists(skins_folder()) || std::filesystem::is_empty(skins_folder()));
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    EXPECT_FALSE(stored("tolvex.settings").has_value());
}

TEST_F(SkinInstall, CancellingSaysNothingAndAPickerErrorIsShown) {
    m_desktop.backend().script_pick_answer(framework::desktop::PickResult{});
    run(pick_skin_files());
    EXPECT_TRUE(m_toasts->seen.empty());
    m_desktop.backend().script_pick_answer(std::unexpected(
        framework::desktop::DesktopError{framework::desktop::DesktopErrorKind::System, "the portal is not running"}));
    run(pick_skin_files());
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "the portal is not running"}}));
}

TEST_F(SkinInstall, AModernSkinIsLoadedStoredAndActivated) {
    pick({outside("Deck.zip", testing::make_zip({testing::ZipEntrySpec{"Deck/Skin.XML", R"(<WinampAbstractionLayer>
<skininfo><name>Deck Deluxe</name></skininfo><container id="main"/></WinampAbstractionLayer>)"}}))});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Deck"}}));
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Deck.wal"});
    const auto modern = use_skins().modern.get_untracked();
    ASSERT_TRUE(modern.has_value());
    EXPECT_EQ((*modern)->file, "Deck.wal");
    EXPECT_EQ((*modern)->skin->name, "Deck Deluxe");
    EXPECT_EQ((*modern)->skin->containers.size(), 1u);
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ(current().active_skin, "Deck.wal");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
}

TEST_F(SkinInstall, AStoreThatCannotBeWrittenShowsTheWriteError) {
    std::filesystem::remove_all(skins_folder());
    testing::write_file(skins_folder(), "a file where the folder should be");
    pick({outside("Fine.wsz", classic_skin_file(0x445566))});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "no data directory"}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
}

// A skins folder the program will not use says why, in words that tell the user what to move aside,
// and the log keeps the check's own reason.
TEST_F(SkinInstall, ASkinsFolderThatIsALinkOrAnotherUsersSaysWhyAndIsLogged) {
    const framework::log::Capture log;
    std::filesystem::remove_all(skins_folder());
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
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);

    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    m_toasts->seen.clear();
    std::filesystem::remove(skins_folder());
    std::filesystem::create_directory(skins_folder());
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
    std::filesystem::create_directory(m_outside.path() / "Folder.wsz");
    const std::string folder_address = "file://" + (m_outside.path() / "Folder.wsz").string();
    std::string skin_address = "file://" + skin.string();
    skin_address.replace(skin_address.find(' '), 1, "%20");
    skin_drop_handler({folder_address, "file://" + text.string(), skin_address, "https://example.com/x.wsz",
                       "file://server/share/y.wsz"});
    m_clock.run_until_idle();
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Cool Skin.wsz"});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Success, "Installed Cool Skin"}}));
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
}

TEST_F(SkinInstall, ADropHoldingNoSkinSaysWhatADropTakes) {
    const auto song = outside("song.flac", "not really sound");
    const auto cover = outside("cover.jpg", "not really a picture");
    std::filesystem::create_directory(m_outside.path() / "Folder.wsz");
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
        EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Info,
                                                           "Only Winamp skins (.wsz, .wal or .zip files) can be "
                                                           "dropped on the window. To add music, use \u201cAdd "
                                                           "music\u201d."}}));
        EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    }
}

}  // namespace
}  // namespace tolvex::skins
