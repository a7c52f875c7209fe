// The store's loads (one per name, lasting failures kept empty with one warning, one that may pass loaded
// again at the next look) and the clean-up: what it keeps (names a palette or an import in flight holds),
// what it removes, and that stored settings that are unreadable, or could not be read yet, keep every file.

#include "backdrops/backdrops_store.h"

#include "backdrops/backdrop_decode.h"
#include "backdrops/backdrops_fixture.h"
#include "backdrops/backdrops_sync.h"
#include "persist/unread_records.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolvex::backdrops {
namespace {

using StoreTest = testing::BackdropsTest;

TEST_F(StoreTest, AStoredPictureLoadsOnceAndAFailedNameStaysEmptyWithOneWarning) {
    start_stores();
    put_backdrop("aaaaaaaaaaaa.png", testing::generated_picture(3000, 2000));
    put_backdrop("bbbbbbbbbbbb.png", "not a picture");

    EXPECT_FALSE(backdrop_image("aaaaaaaaaaaa.png").has_value());
    EXPECT_FALSE(backdrop_image("aaaaaaaaaaaa.png").has_value());
    EXPECT_FALSE(backdrop_image("bbbbbbbbbbbb.png").has_value());
    EXPECT_FALSE(backdrop_image("bbbbbbbbbbbb.png").has_value());
    EXPECT_EQ(use_backdrops().loading->size(), 2u);
    settle();

    const auto image = backdrop_image("aaaaaaaaaaaa.png");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->natural_size(), QSize(2560, 1707));
    EXPECT_FALSE(backdrop_image("bbbbbbbbbbbb.png").has_value());
    EXPECT_FALSE(backdrop_image("missing.png").has_value());
    settle();
    EXPECT_TRUE(use_backdrops().loading->empty());
    // Asked again after failing: still no second load and no second warning.
    EXPECT_FALSE(backdrop_image("bbbbbbbbbbbb.png").has_value());
    settle();
    const auto warnings = backdrop_warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].message.starts_with("backdrop bbbbbbbbbbbb.png: ")) << warnings[0].message;
    EXPECT_TRUE(warnings[1].message.starts_with("backdrop missing.png: ")) << warnings[1].message;
    EXPECT_EQ(warnings[1].level, framework::log::Level::Warn);
}

TEST_F(StoreTest, APictureThatCannotBeReadNowIsNotRememberedAndLoadsAtTheNextLook) {
    start_stores();
    put_backdrop("cccccccccccc.png", testing::generated_picture(30, 20));
    {
        // Its file cannot be opened for now, as on a system out of descriptors.
        testing::FailingCalls calls;
        calls.fail_named(framework::core::sys::Call::Open, "cccccccccccc.png", EMFILE);
        EXPECT_FALSE(backdrop_image("cccccccccccc.png").has_value());
        settle();
        ASSERT_TRUE(calls.has_failed());
    }
    EXPECT_TRUE(use_backdrops().loading->empty());
    ASSERT_EQ(backdrop_warnings().size(), 1u);
    EXPECT_TRUE(backdrop_warnings()[0].message.starts_with("backdrop cccccccccccc.png: "));

    EXPECT_FALSE(backdrop_image("cccccccccccc.png").has_value()) << "loading again";
    settle();
    const auto image = backdrop_image("cccccccccccc.png");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->natural_size(), QSize(30, 20));
}

TEST_F(StoreTest, TheCleanUpKeepsWhatAPaletteOrAnImportHoldsAndRemovesTheRest) {
    start_stores();
    for (const char* name : {"custom.png", "saved.jpg", "held.png", "orphan.png", "Orphan2.webp"})
        put_backdrop(name, "x");
    std::filesystem::create_directories(backdrops_folder() / "folder.png");
    settings::update_settings([](settings::Settings& s) {
        s.custom_theme = themes::Palette{};
        s.custom_theme->backdrop = themes::Backdrop{"custom.png", 0.35f};
        themes::Saved saved{"saved-1", "Mine", themes::Palette{}};
        saved.palette.backdrop = themes::Backdrop{"saved.jpg", 0.5f};
        s.saved_themes.push_back(saved);
    });
    publish_backdrop("orphan.png", std::nullopt);
    hold_backdrop_name("held.png");
    run(backdrops_sync_task());
    EXPECT_EQ(stored_backdrops(), (std::vector<std::string>{"custom.png", "folder.png", "held.png", "saved.jpg"}));
    EXPECT_FALSE(use_backdrops().images.get_untracked().contains("orphan.png"));

    // Released, and named by no palette: the next run removes it; a second removal of a gone file warns.
    release_backdrop_name("held.png");
    run(backdrops_sync_task());
    EXPECT_EQ(stored_backdrops(), (std::vector<std::string>{"custom.png", "folder.png", "saved.jpg"}));
    EXPECT_TRUE(backdrop_warnings().empty());
}

TEST_F(StoreTest, UnreadableStoredSettingsKeepEveryFileAtStart) {
    store("tolvex.settings", "{not json");
    start_stores();
    put_backdrop("named-by-the-lost-settings.png", "x");
    start_backdrops_sync_at_start();
    settle();
    EXPECT_EQ(stored_backdrops(), std::vector<std::string>{"named-by-the-lost-settings.png"});
}

// Settings the start could not read this time name images the defaults do not: no clean-up judges by the
// defaults, at the start or later in the run, until the settings read again.
TEST_F(StoreTest, SettingsNotReadThisTimeKeepEveryFileUntilTheyRead) {
    store("tolvex.settings", R"({"custom_theme":{"accent":"#7c3aed","backdrop":{"image":"kept.png","opacity":0.5}}})");
    ASSERT_TRUE(framework::storage::flush_storage());
    framework::storage::install_storage(nullptr);  // the next start's store
    tolvex::testing::FailingCalls calls;
    calls.fail_named(framework::core::sys::Call::Open, "storage.json", EMFILE, 1000);
    start_stores();
    put_backdrop("kept.png", "x");
    put_backdrop("unused.png", "x");
    start_backdrops_sync_at_start();
    settle();
    run(backdrops_sync_task());
    EXPECT_EQ(stored_backdrops(), (std::vector<std::string>{"kept.png", "unused.png"}));

    calls.stop_failing();
    m_clock.advance(persist::LONGEST_READ_AGAIN);
    ASSERT_FALSE(settings::settings_wait_for_a_read());
    run(backdrops_sync_task());
    EXPECT_EQ(stored_backdrops(), std::vector<std::string>{"kept.png"});
}

TEST_F(StoreTest, ReadableSettingsCleanUpAtStart) {
    start_stores();
    put_backdrop("unused.png", "x");
    start_backdrops_sync_at_start();
    settle();
    EXPECT_TRUE(stored_backdrops().empty());
}

}  // namespace
}  // namespace tolvex::backdrops
