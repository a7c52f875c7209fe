// Activation: classic and modern skins load and are saved as active; failures (a missing file, a modern
// skin in a ".wsz", a modern file without skin.xml) change nothing, end busy and say of which kind they
// are; the start-up restore reopens the active skin, forgets one that no longer opens and keeps one that
// could not be read this time.

#include "skins/library/skin_activation.h"

#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_library_fixture.h"
#include "support/failing_calls.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolvex::skins {
namespace {

using testing::classic_skin_file;

// Adds a view of the settings to the library fixture, read untracked so that checking them
// subscribes to nothing.
class SkinActivation : public testing::SkinLibraryTest {
protected:
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }
};

TEST_F(SkinActivation, AClassicSkinLoadsAndIsSaved) {
    put_skin("My_Blue_Skin.wsz", classic_skin_file(0x0000FF));
    std::vector<bool> busy;
    // An effect runs once when it is made, so the first entry is the idle value, false; after that
    // each change of busy adds one. The list therefore also shows that busy was set during the
    // load, which a look at the end could not.
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] { busy.push_back(use_skins().busy.get()); });
    ASSERT_TRUE(run(activate_skin("My_Blue_Skin.wsz")).has_value());
    const auto classic = use_skins().classic.get_untracked();
    ASSERT_TRUE(classic.has_value());
    EXPECT_EQ((*classic)->name, "My_Blue_Skin.wsz");
    EXPECT_EQ((*classic)->title, "My Blue Skin");
    EXPECT_TRUE((*classic)->sprites.contains("main"));
    EXPECT_FALSE(use_skins().modern.get_untracked().has_value());
    EXPECT_EQ(current().active_skin, "My_Blue_Skin.wsz");
    // Looks at the stored text too, since the signal alone would not show that the choice survives
    // a restart.
    EXPECT_NE(stored("tolvex.settings").value_or("").find("\"My_Blue_Skin.wsz\""), std::string::npos);
    EXPECT_EQ(busy, (std::vector<bool>{false, true, false}));

    // Again: a new record of the same skin.
    ASSERT_TRUE(run(activate_skin("My_Blue_Skin.wsz")).has_value());
    // The copy in classic still holds the first record, so its address cannot have been reused by
    // the second, and different addresses do mean different records.
    EXPECT_NE(use_skins().classic.get_untracked()->get(), classic->get());
}

TEST_F(SkinActivation, AModernSkinLoadsAndReplacesTheClassicOne) {
    put_skin("Good.wsz", classic_skin_file(0x00FF00));
    ASSERT_TRUE(run(activate_skin("Good.wsz")).has_value());
    put_skin("Deck.wal", testing::modern_skin_file("Deck"));
    ASSERT_TRUE(run(activate_skin("Deck.wal")).has_value());
    const auto modern = use_skins().modern.get_untracked();
    ASSERT_TRUE(modern.has_value());
    // A name other than the stored "Deck.wal"; the settings below keep the stored one, which is
    // what a later start has to open.
    EXPECT_EQ((*modern)->skin->name, "Modern skin");
    EXPECT_TRUE((*modern)->skin->files.contains("scripts/x.maki"));
    // One kind is loaded at a time: setting the modern skin clears the classic one.
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ(current().active_skin, "Deck.wal");
}

struct FailureCase {
    std::string_view name;
    std::string file;                  // the stored name activated
    std::optional<std::string> bytes;  // none: the file is not there
    // The whole message, compared exactly.
    std::string error;
    SkinErrorKind kind;
};

// A good skin is loaded first, and each failing case is then measured against it. The cases use
// names of their own, so files left by earlier rows do not disturb later ones.
TEST_F(SkinActivation, FailuresKeepTheLoadedSkinAndEndBusy) {
    put_skin("Good.wsz", classic_skin_file(0x00FF00));
    ASSERT_TRUE(run(activate_skin("Good.wsz")).has_value());
    // Held through the loop, which keeps the record alive and its address meaningful for the
    // comparison.
    const ClassicSkinRef loaded = *use_skins().classic.get_untracked();
    // The kind separates a file that is not there from one that opens but holds no usable skin.
    // ".." is refused as a name and counts as Missing, though its message differs from that of a
    // removed file.
    const FailureCase cases[] = {
        {"a file removed outside the program", "Gone.wsz", std::nullopt, "No such file or directory",
         SkinErrorKind::Missing},
        {"a modern skin under a classic name", "Sneaky.wsz", testing::modern_skin_file(), "modern",
         SkinErrorKind::NotASkin},
        {"no main bitmap", "Empty.zip", testing::make_zip({testing::ZipEntrySpec{"readme.txt", "hi"}}), "no main.bmp",
         SkinErrorKind::NotASkin},
        {"a modern file without skin.xml", "Deck.WAL", testing::make_zip({testing::ZipEntrySpec{"a.txt", "hi"}}),
         "no skin.xml", SkinErrorKind::NotASkin},
        {"a bad name", "..", std::nullopt, "bad file name", SkinErrorKind::Missing},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        if (c.bytes)
            put_skin(c.file, *c.bytes);
        const auto outcome = run(activate_skin(c.file));
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), (SkinError{c.kind, c.error}));
        // The same record, not merely an equal one: a failed activation must not reload or replace
        // it.
        EXPECT_EQ(use_skins().classic.get_untracked()->get(), loaded.get());
        EXPECT_FALSE(use_skins().modern.get_untracked().has_value());
        EXPECT_FALSE(use_skins().busy.get_untracked());
        EXPECT_EQ(current().active_skin, "Good.wsz");
    }
    // Kept out of the table because its message goes on with details of the archive error, so just
    // the beginning can be compared.
    const auto not_zip = [&] {
        put_skin("Broken.wsz", "PK but not really");
        return run(activate_skin("Broken.wsz"));
    }();
    ASSERT_FALSE(not_zip.has_value());
    EXPECT_EQ(not_zip.error().kind, SkinErrorKind::NotASkin);
    EXPECT_TRUE(not_zip.error().message.starts_with("not a zip archive (")) << not_zip.error();
}

TEST_F(SkinActivation, RestoreReopensTheActiveSkin) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    // Writes the choice straight into the settings, without activating, to give the state a
    // previous run would leave behind.
    settings::update_settings([](settings::Settings& s) {
        s.active_skin = "Kept.wsz";
        s.player_mode = settings::PlayerMode::Winamp;
    });
    run(restore_skins_task());
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Kept.wsz"});
    ASSERT_TRUE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Kept.wsz");
    // at() throws if the skin has no entry, so this needs both a listed skin and a preview that
    // was made.
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    const auto debug = [](std::string message) {
        return framework::log::Record{framework::log::Level::Debug, std::string(SKINS_LOG_TARGET), std::move(message)};
    };
    // Comparing the complete list shows the order, the preview before the skin itself, and that
    // nothing else was logged. The file is opened twice, once for each purpose.
    EXPECT_EQ(
        m_log.records_of(SKINS_LOG_TARGET),
        (std::vector<framework::log::Record>{debug("opening skin Kept.wsz (preview)"),
                                             debug("opening skin Kept.wsz (start)"), debug("skin loaded: Kept.wsz")}))
        << "no warning";
}

TEST_F(SkinActivation, RestoreForgetsARemovedSkinAndKeepsThePlayerMode) {
    put_skin("Other.wsz", classic_skin_file(0x808080));
    settings::update_settings([](settings::Settings& s) {
        s.active_skin = "Removed.wsz";
        s.player_mode = settings::PlayerMode::Winamp;
    });
    run(restore_skins_task());
    EXPECT_EQ(installed_files(), std::vector<std::string>{"Other.wsz"});
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    // The name is dropped because the file is gone for good, while the player mode is a choice of
    // its own and stays.
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    // The stored text must lose the name as well, or the next start would try it again.
    EXPECT_EQ(stored("tolvex.settings").value_or("").find("Removed.wsz"), std::string::npos);
    const std::vector<framework::log::Record> expected = {
        {framework::log::Level::Debug, std::string(SKINS_LOG_TARGET), "opening skin Other.wsz (preview)"},
        {framework::log::Level::Warn, std::string(SKINS_LOG_TARGET), "skin Removed.wsz: No such file or directory"}};
    EXPECT_EQ(m_log.records_of(SKINS_LOG_TARGET), expected);
}

TEST_F(SkinActivation, RestoreKeepsAnActiveSkinThatCannotBeReadNowAndOpensItAtTheNextStart) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    settings::update_settings([](settings::Settings& s) { s.active_skin = "Kept.wsz"; });
    {
        // Every open of the skin's file fails as on a system out of descriptors.
        testing::FailingCalls calls;
        // EMFILE is a passing condition that says nothing about the skin. The inner block limits
        // it: once calls is gone, opening works again, which the second restore relies on.
        calls.fail_named(framework::core::sys::Call::Open, "Kept.wsz", EMFILE, 100);
        run(restore_skins_task());
        // Without this the test could pass with the failure never having been triggered.
        ASSERT_TRUE(calls.has_failed());
    }
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ(current().active_skin, "Kept.wsz");
    const auto records = m_log.records_of(SKINS_LOG_TARGET);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().level, framework::log::Level::Warn);
    EXPECT_TRUE(records.back().message.starts_with("skin Kept.wsz: ")) << records.back().message;

    // Stands for the next start: the name was kept, so the same skin now opens without being
    // chosen again.
    run(restore_skins_task());
    ASSERT_TRUE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Kept.wsz");
    EXPECT_EQ(current().active_skin, "Kept.wsz");
}

// The counterpart of the case above: this file can be read but is no archive, and trying again
// would not help, so the name is forgotten.
TEST_F(SkinActivation, RestoreForgetsAnActiveSkinThatIsNoSkinNow) {
    put_skin("Spoilt.wsz", "PK but not really");
    settings::update_settings([](settings::Settings& s) { s.active_skin = "Spoilt.wsz"; });
    run(restore_skins_task());
    EXPECT_FALSE(current().active_skin.has_value());
}

TEST_F(SkinActivation, RestoreWithoutAnActiveSkinOnlyLists) {
    run(restore_skins_task());
    EXPECT_TRUE(installed_files().empty());
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    // Busy has to be off at the end even when there was nothing to open.
    EXPECT_FALSE(use_skins().busy.get_untracked());
}

}  // namespace
}  // namespace tolvex::skins
