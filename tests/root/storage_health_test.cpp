// What the user hears of the data folder's store: a lock file that is neither the store's nor movable is
// told by its path, as something to remove, never as a full disk; the store writes again once it is gone.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/storage/file_storage.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "persist/storage_fixture.h"
#include "persist/storage_health.h"
#include "root/embedded_config.h"
#include "support/toast_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tolvex::persist {
namespace {

namespace storage = framework::storage;
using namespace std::chrono_literals;

class StorageHealthToasts : public testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        framework::i18n::reset_for_tests();
        root::install_locales();
        framework::i18n::set_language("en");
        watch_storage_health();
    }
    void TearDown() override {
        stop_watching_storage_health();
        storage::install_storage(m_memory);
        framework::i18n::reset_for_tests();
        StorageTest::TearDown();
    }

    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    testing::ToastRecorder toasts;
};

TEST_F(StorageHealthToasts, a_lock_in_the_way_is_named_for_the_user_to_remove_and_is_not_called_a_full_disk) {
    // A folder under the lock's name, and the name it would be set aside as taken: it cannot be moved.
    const auto lock = m_folder.path() / "storage.lock";
    std::filesystem::create_directories(lock / "inside");
    std::filesystem::create_directories(m_folder.path() / "storage.lock.corrupt" / "occupied");
    auto store = std::make_shared<storage::FileStorage>();
    storage::install_storage(store);
    ASSERT_TRUE(store->set("tolvex.settings", "{}").has_value());
    EXPECT_FALSE(store->flush(5s));
    clock.run_until_idle();

    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0].kind, kit::ToastKind::Error);
    EXPECT_EQ(toasts.seen[0].text, "Tolvex can't save your changes: " + lock.string() +
                                       " is in the way and is not Tolvex's own file. Remove it, and your changes "
                                       "are saved again.");

    std::filesystem::remove_all(lock);
    EXPECT_TRUE(store->flush(5s));
    clock.run_until_idle();
    ASSERT_EQ(toasts.seen.size(), 2u);
    EXPECT_EQ(toasts.seen[1].text, framework::i18n::tr("storage.writable_again"));
}

}  // namespace
}  // namespace tolvex::persist
