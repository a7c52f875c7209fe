// The other areas' toast hooks reach the toast host once connected: the player's sink, the library's
// hook, and the storage's one "storage is full" notice per run, shown as an error toast.

#include "kit/toast/toast_hooks.h"

#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "kit/toast/toast_host.h"
#include "library/toasts.h"
#include "persist/persist.h"
#include "player/store/toasts.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;

// Sends toasts through the entry points of the other areas, the player's and the library's calls
// and a refused write through persist, and checks what arrives in the host and in the log. The
// constructor resets persist, installs an in-memory storage and only then connects the hooks; the
// destructor disconnects them before it takes the storage away. Each test calls mount_window()
// first, as that creates the host that shown() reads.
class ToastHooks : public testing::UiTest {
protected:
    ToastHooks() {
        persist::reset_for_tests();
        fw::storage::install_storage(m_memory);
        connect_toast_hooks();
    }
    ~ToastHooks() override {
        disconnect_toast_hooks();
        fw::storage::install_storage(nullptr);
        persist::reset_for_tests();
    }
    std::vector<Toast> shown() const { return *toast_host.toasts.get_untracked(); }

    std::shared_ptr<fw::storage::MemoryStorage> m_memory = std::make_shared<fw::storage::MemoryStorage>();
};

TEST_F(ToastHooks, the_player_and_the_library_show_their_toasts_and_errors_are_logged_once) {
    mount_window();
    player::push_toast(player::ToastKind::Info, "Added to the queue");
    player::toast_error("Could not play");
    library::show_toast(library::ToastKind::Success, "Imported 3 files");
    library::show_error("Could not import");
    // The player's info toast had id 1 and was pushed out by the fourth, so ids 2 to 4 are left.
    EXPECT_EQ(shown(), (std::vector<Toast>{{2, ToastKind::Error, "Could not play"},
                                           {3, ToastKind::Success, "Imported 3 files"},
                                           {4, ToastKind::Error, "Could not import"}}));
    const auto logged = warnings_of(TOAST_LOG_TARGET);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].message, "Could not play");
    EXPECT_EQ(logged[1].message, "Could not import");
}

TEST_F(ToastHooks, a_full_storage_is_told_once_per_run_as_an_error_toast) {
    mount_window();
    // The filler's value alone leaves 64 bytes of the quota, so neither the 200 nor the 300 bytes
    // written below can fit.
    ASSERT_TRUE(fw::storage::storage().set("filler", std::string(fw::storage::QUOTA_BYTES - 64, 'x')).has_value());
    EXPECT_FALSE(persist::storage_set("tolvex.test", std::string(200, 'y')).has_value());
    // A second refused write, of another length, must add neither a toast nor a log line.
    EXPECT_FALSE(persist::storage_set("tolvex.test", std::string(300, 'y')).has_value());
    const std::string text = "Your changes can't be saved: Tolvex's storage is full.";
    EXPECT_EQ(shown(), (std::vector<Toast>{{1, ToastKind::Error, text}}));
    EXPECT_EQ(warnings_of(TOAST_LOG_TARGET).size(), 1u);
}

}  // namespace
}  // namespace tolvex::kit
