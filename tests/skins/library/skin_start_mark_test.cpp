// A skin whose opening the program does not survive: an activation and a preview are marked on the disk
// before the skin runs and unmarked once it ran (a classic skin decoded, a modern one's scripts running for
// a while, a preview made) or at a normal quit; a mark found at start holds its skin back (no preview, the
// default skin in place of an active one, an error toast) until the user chooses it again.

#include "framework/desktop/app_core.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_library_fixture.h"
#include "skins/library/skin_start_mark.h"
#include "support/toast_recorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tolvex::skins {
namespace {

using testing::classic_skin_file;

class SkinStartMark : public testing::SkinLibraryTest {
protected:
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }

    // The record as the disk holds it now (null when absent), whatever the store keeps in memory.
    nlohmann::json on_disk() const {
        std::ifstream file(m_folder.path() / "storage.json");
        std::stringstream text;
        text << file.rdbuf();
        const auto storage = nlohmann::json::parse(text.str(), nullptr, false);
        if (!storage.is_object() || !storage.contains(SKIN_START_KEY) || !storage[SKIN_START_KEY].is_string())
            return nullptr;
        return nlohmann::json::parse(storage[SKIN_START_KEY].get<std::string>(), nullptr, false);
    }
    // The record as the store holds it (null when absent).
    nlohmann::json record() {
        const auto text = stored(SKIN_START_KEY);
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // What the last run left: a skin being opened and the skins held back.
    void left_by_last_run(const std::string& file, const std::string& stage, nlohmann::json held = nlohmann::json::array()) {
        store(SKIN_START_KEY, nlohmann::json{{"opening", file}, {"stage", stage}, {"held_back", held}}.dump());
    }
    void set_active(const std::string& file) {
        settings::update_settings([&](settings::Settings& s) {
            s.active_skin = file;
            s.player_mode = settings::PlayerMode::Winamp;
        });
    }
    std::vector<testing::SeenToast> errors() const {
        std::vector<testing::SeenToast> seen;
        for (const auto& toast : m_toasts->seen)
            if (toast.kind == kit::ToastKind::Error)
                seen.push_back(toast);
        return seen;
    }
};

TEST_F(SkinStartMark, a_modern_skin_is_marked_on_the_disk_before_it_is_published_until_its_scripts_ran) {
    put_skin("Deck.wal", testing::modern_skin_file());
    nlohmann::json at_publish;
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        if (use_skins().modern.get())
            at_publish = on_disk();
    });
    ASSERT_TRUE(run(activate_skin("Deck.wal")).has_value());
    EXPECT_EQ(at_publish.value("opening", ""), "Deck.wal") << at_publish.dump();
    EXPECT_EQ(at_publish.value("stage", ""), "start");

    m_clock.advance(SKIN_SETTLE_TIME - std::chrono::seconds(1));
    EXPECT_EQ(record().value("opening", ""), "Deck.wal");
    m_clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, a_classic_skin_is_marked_while_it_is_decoded) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    nlohmann::json at_publish;
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        if (use_skins().classic.get())
            at_publish = on_disk();
    });
    ASSERT_TRUE(run(activate_skin("Kept.wsz")).has_value());
    EXPECT_EQ(at_publish.value("opening", ""), "Kept.wsz") << at_publish.dump();
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, a_failed_activation_and_a_made_preview_leave_no_mark) {
    ASSERT_FALSE(run(activate_skin("Gone.wsz")).has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    run(refresh_skins_list());
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    EXPECT_EQ(m_log.records_of(SKINS_LOG_TARGET).back().message, "opening skin Kept.wsz (preview)");
}

TEST_F(SkinStartMark, a_normal_quit_takes_the_mark_away) {
    run(restore_skins_task());
    put_skin("Deck.wal", testing::modern_skin_file());
    ASSERT_TRUE(run(activate_skin("Deck.wal")).has_value());
    ASSERT_FALSE(record().is_null());
    framework::desktop::application_life().run_quit_hooks();
    EXPECT_TRUE(record().is_null()) << record().dump();
}

TEST_F(SkinStartMark, the_active_skin_the_last_run_did_not_survive_is_held_back_for_the_default) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    set_active("Kept.wsz");
    left_by_last_run("Kept.wsz", "start");
    run(restore_skins_task());
    EXPECT_FALSE(use_skins().classic.get_untracked().has_value());
    EXPECT_FALSE(current().active_skin.has_value());
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_EQ(errors(), (std::vector<testing::SeenToast>{
                            {kit::ToastKind::Error,
                             "Tolvex closed while opening the skin Kept last time, so it was not opened again and the "
                             "player wears the default skin. Choose the skin on the Skins page to try it again."}}));
    EXPECT_EQ(record(), (nlohmann::json{{"held_back", {"Kept.wsz"}}})) << record().dump();

    // The next start: still no preview and nothing opened, and nothing more to tell.
    skins::init();
    run(restore_skins_task());
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_EQ(errors().size(), 1u);

    // Chosen again, it opens, and from then on it is previewed again.
    ASSERT_TRUE(run(activate_skin("Kept.wsz")).has_value());
    EXPECT_TRUE(record().is_null()) << record().dump();
    skins::init();
    run(refresh_skins_list());
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
}

TEST_F(SkinStartMark, a_skin_whose_preview_the_last_run_did_not_survive_gets_none_and_the_active_one_opens) {
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    put_skin("Crash.wsz", classic_skin_file(0x0000FF));
    set_active("Kept.wsz");
    left_by_last_run("Crash.wsz", "preview", {"Deleted.wsz"});
    run(restore_skins_task());
    ASSERT_TRUE(use_skins().classic.get_untracked().has_value());
    EXPECT_EQ((*use_skins().classic.get_untracked())->name, "Kept.wsz");
    EXPECT_TRUE(use_skins().previews.get_untracked().at("Kept.wsz").has_value());
    EXPECT_FALSE(use_skins().previews.get_untracked().at("Crash.wsz").has_value());
    EXPECT_EQ(errors(), (std::vector<testing::SeenToast>{
                            {kit::ToastKind::Error, "Tolvex closed while opening the skin Crash last time, so it was "
                                                    "not opened again. Choose the skin on the Skins page to try it "
                                                    "again."}}));
    // A held-back skin that is no longer installed is forgotten.
    EXPECT_EQ(record().value("held_back", nlohmann::json()), (nlohmann::json{"Crash.wsz"}));
}

}  // namespace
}  // namespace tolvex::skins
