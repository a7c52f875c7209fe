// Choosing a skin for the player: a success switches to the skinned player (saved) and advances the skin
// revision, also for the skin already chosen; a failure is one error toast and changes nothing.

#include "skins/library/skin_choice.h"

#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_library_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

using kit::ToastKind;
using testing::classic_skin_file;

class SkinChoice : public testing::SkinLibraryTest {
protected:
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }
    // Reads the counter without subscribing to it, so each test compares plain numbers taken
    // before and after.
    std::uint64_t revision() const { return use_skin_revision().get_untracked(); }
};

TEST_F(SkinChoice, ASuccessSwitchesToTheSkinnedPlayerAndAdvancesTheRevisionEachTime) {
    put_skin("Blue.wsz", classic_skin_file(0x0000FF));
    const std::uint64_t before = revision();
    run(use_skin_task("Blue.wsz"));
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Blue.wsz");
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_EQ(current().active_skin, "Blue.wsz");
    // The stored JSON is checked as well as the settings in memory. With nothing stored,
    // value_or("") gives an empty text, find() returns npos and the check fails.
    EXPECT_NE(stored("tolvex.settings").value_or("").find("\"player_mode\":\"winamp\""), std::string::npos);
    EXPECT_EQ(revision(), before + 1);
    run(use_skin_task("Blue.wsz"));
    EXPECT_EQ(revision(), before + 2) << "choosing the active skin again raises the windows again";
    EXPECT_TRUE(m_toasts->seen.empty());
}

TEST_F(SkinChoice, AFailureShowsItsTextAndLeavesEverything) {
    put_skin("Good.wsz", classic_skin_file(0x00FF00));
    // activate_skin() loads the skin but leaves the player mode alone, which is why Modern is
    // still expected at the end.
    ASSERT_TRUE(run(activate_skin("Good.wsz")).has_value());
    // Taken after the activation, so only the failing choice can account for a difference.
    const std::uint64_t before = revision();
    // put_skin() writes bytes unchecked, which lets a file that is no skin sit in the folder under
    // a skin's name.
    put_skin("Broken.wsz", "not a skin at all");
    run(use_skin_task("Broken.wsz"));
    ASSERT_EQ(m_toasts->seen.size(), 1u);
    EXPECT_EQ(m_toasts->seen[0].kind, ToastKind::Error);
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
    EXPECT_EQ(current().active_skin, "Good.wsz");
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Good.wsz");
    EXPECT_EQ(revision(), before);
}

}  // namespace
}  // namespace tolvex::skins
