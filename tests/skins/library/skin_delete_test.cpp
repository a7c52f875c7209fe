// Deleting installed skins: the loaded one (nothing loaded after, the program's own player, the setting
// forgotten), one that is not loaded (the loaded skin stays), a modern file (its scripts' stored values
// go with it), and a file already gone (the system's text, nothing else changes).

#include "skins/library/skin_delete.h"

#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_library_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

using kit::ToastKind;
using testing::classic_skin_file;
using testing::SeenToast;

class SkinDelete : public testing::SkinLibraryTest {
protected:
    // The base SetUp() comes first because it prepares storage, settings and skins, which
    // everything below uses. The list is refreshed after both files are written, so each test
    // starts with both listed and Active_One.wsz loaded.
    void SetUp() override {
        SkinLibraryTest::SetUp();
        put_skin("Active_One.wsz", classic_skin_file(0x112233));
        put_skin("Other.wsz", classic_skin_file(0x445566));
        run(refresh_skins_list());
        ASSERT_TRUE(run(activate_skin("Active_One.wsz")).has_value());
        // Activation does not change the mode, so it is set by hand. Without this, the later
        // checks for Modern would pass even if deleting never touched the mode.
        settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
    }
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }
};

TEST_F(SkinDelete, TheLoadedSkinGoesBackToTheOwnPlayer) {
    run(delete_skin_task("Active_One.wsz", "Active One"));
    EXPECT_FALSE(std::filesystem::exists(skins_folder() / "Active_One.wsz"));
    // Both slots are checked because Other.wsz is still installed and must not be loaded in place
    // of the deleted skin.
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_FALSE(use_skins().modern.get_untracked().has_value());
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    EXPECT_NE(stored("tolvex.settings").value_or("").find("\"player_mode\":\"modern\""), std::string::npos);
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Other.wsz"});
    // Previews are keyed by file name, not by the shown name "Active One".
    EXPECT_FALSE(use_skins().previews.get_untracked().contains("Active_One.wsz"));
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Info, "Deleted Active One"}}));
}

TEST_F(SkinDelete, AnotherSkinLeavesTheLoadedOneAndTheSettings) {
    run(delete_skin_task("Other.wsz", "Other"));
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Active_One.wsz");
    EXPECT_EQ(current().active_skin, "Active_One.wsz");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Active_One.wsz"});
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Info, "Deleted Other"}}));
}

TEST_F(SkinDelete, AModernFileTakesItsScriptValuesAlong) {
    put_skin("Deck.wal", testing::modern_skin_file());
    // Script values are stored under "wal-store-" plus the whole file name. The second key belongs
    // to a file that stays, so a deletion that cleared by prefix alone would fail here.
    store("wal-store-Deck.wal", R"({"volume":"7"})");
    store("wal-store-Other.wsz", R"({"kept":"1"})");
    run(delete_skin_task("Deck.wal", "Deck"));
    EXPECT_FALSE(stored("wal-store-Deck.wal").has_value());
    EXPECT_TRUE(stored("wal-store-Other.wsz").has_value());
    EXPECT_EQ(current().active_skin, "Active_One.wsz");
}

TEST_F(SkinDelete, AFileAlreadyGoneSaysSoAndChangesNothing) {
    // The file is removed directly on disk, so the program's list still names it when the deletion
    // starts.
    std::filesystem::remove(skins_folder() / "Other.wsz");
    run(delete_skin_task("Other.wsz", "Other"));
    EXPECT_EQ(m_toasts->seen, (std::vector<SeenToast>{{ToastKind::Error, "No such file or directory"}}));
    // installed_files() reads the program's list rather than the folder. Other.wsz therefore still
    // counts as installed here, although its file is gone: the failed deletion did not refresh the
    // list.
    EXPECT_EQ(installed_files(), (std::vector<std::string>{"Active_One.wsz", "Other.wsz"}));
    EXPECT_TRUE(use_skins().previews.get_untracked().contains("Other.wsz"));
}

}  // namespace
}  // namespace tolvex::skins
