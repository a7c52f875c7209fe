// The skins page through the harness, over a real "Skins" folder with generated skins: the empty notice,
// one card per skin in list order, choosing a card (its badge, the skinned player, the revision), the
// delete confirmation (cancel keeps, confirm removes with a toast), the two choices and their stored
// values, "Show folder", and the factor-to-tenths rule.

#include "pages/skins/skins_page.h"

#include "framework/core/data_folder.h"
#include "framework/tasks/spawn.h"
#include "pages/frame/page_fixture.h"
#include "pages/skins/skin_card_marks.h"
#include "pages/skins/skins_controls.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_choice.h"
#include "skins/support/skin_fixture.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace tolvex::pages::testing {
namespace {

using fw::testing::by_class;
using fw::testing::by_label;
using namespace std::chrono_literals;

// Each test runs the skins page over real files: the constructor empties the folder and starts the
// stores, put_skin adds generated skins, and show mounts the page and refreshes the list. Files
// must therefore be put before show, which reads the folder. Work that ends later, such as
// previews, activation or deletion, is awaited through wait_for before anything is checked.
// Results are read both from the drawn page and from the state behind it: the settings, the skin
// signals and the folder itself. The last test needs no page and checks the scale functions alone.
class SkinsPageTest : public PageTest {
protected:
    SkinsPageTest() : PageTest({.width = 1200, .height = 1400}) {
        // The folder goes before the stores and the skins start, so that a skin left by an earlier
        // test can't reach this test's list.
        std::filesystem::remove_all(skins_folder());
        init_stores();
        shell::init_shell_state();
        skins::init();
    }
    static std::filesystem::path skins_folder() { return fw::core::data_folder() / "Skins"; }
    void put_skin(const std::string& name, int hue) {
        std::filesystem::create_directories(skins_folder());
        tolvex::testing::write_file(skins_folder() / name, tolvex::testing::presentable_skin(hue, name));
    }
    void show() {
        mount_page([] { return skins_page(); });
        refresh();
    }
    // The list and its previews, made on the blocking pool.
    void refresh() {
        // The refresh runs as a task of its own, and this flag is how the wait below learns that
        // the awaited call has returned.
        bool done = false;
        (void)fw::tasks::spawn_local([&done]() -> fw::tasks::Task<> {
            co_await skins::refresh_skins_list();
            done = true;
        });
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after show() still run and report too.
        ASSERT_TRUE(h.wait_until([&] { return done; }));
        h.advance(1000ms);
    }
    void wait_for(const std::function<bool()>& done) {
        ASSERT_TRUE(h.wait_until(done));
        h.advance(500ms);
    }
    std::size_t card_count() { return h.find_all(by_class(SKIN_CARD_CLASS)).size(); }
    fw::ui::Element card(const std::string& name) { return h.find(by_class(SKIN_CARD_CLASS) && by_label(name)); }
    // The element of `query` drawn inside the card of `name`.
    fw::ui::Element in_card(const std::string& name, const fw::testing::Query& query) {
        // The match is by geometry, not by parentage: an element counts only when its whole
        // rectangle lies within the card's, and the first such one is returned. With none, the
        // test is marked failed and an empty element comes back.
        const QRectF area = h.rect(card(name));
        for (const fw::ui::Element& found : h.find_all(query))
            if (area.contains(h.rect(found)))
                return found;
        ADD_FAILURE() << "nothing of the query in the card of " << name;
        return {};
    }
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }
};

TEST_F(SkinsPageTest, with_no_skins_the_notice_shows_under_the_controls) {
    show();
    EXPECT_TRUE(shows_text("Skins"));
    EXPECT_TRUE(shows_text("Classic and modern Winamp skins for the player."));
    EXPECT_TRUE(shows_text("No skins yet"));
    EXPECT_TRUE(shows_text("Drop .wsz or .wal files anywhere on the window to install them."));
    EXPECT_TRUE(h.find_first(by_test_id(SKINS_PLAYER_CHOICE_TEST_ID)));
    EXPECT_TRUE(h.find_first(by_test_id(SKINS_SCALE_CHOICE_TEST_ID)));
    EXPECT_FALSE(h.find_first(by_test_id(SKINS_BUSY_TEST_ID)));
    EXPECT_EQ(card_count(), 0u);
}

TEST_F(SkinsPageTest, pressing_a_card_makes_its_skin_the_players_and_marks_it_active) {
    // The skins are written in the reverse of the expected order, so "Amber" standing to the left
    // shows that the cards don't simply follow the order of creation. A card's label is also not
    // its file name: "Cool_Skin.wsz" is shown as "Cool Skin".
    put_skin("Cool_Skin.wsz", 200);
    put_skin("Amber.wsz", 30);
    show();
    ASSERT_EQ(card_count(), 2u);
    EXPECT_LT(h.rect(card("Amber")).left(), h.rect(card("Cool Skin")).left()) << "in list order";
    EXPECT_FALSE(shows_text("No skins yet"));
    EXPECT_EQ(h.find_all(by_class(SKIN_PREVIEW_IMAGE_CLASS)).size(), 2u);
    EXPECT_FALSE(h.find_first(by_test_id(SKIN_ACTIVE_BADGE_TEST_ID)));

    // The revision is read before the press because only its growth matters. The check for exactly
    // one more also catches an activation that would raise it twice.
    const std::uint64_t revision = skins::use_skin_revision().get_untracked();
    h.press(card("Cool Skin"));
    // The skin is not yet there when the press returns, so the settings and the badge are checked
    // only after the classic skin has a value.
    wait_for([] { return skins::use_skins().classic.get_untracked().has_value(); });
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    EXPECT_EQ(current().active_skin, "Cool_Skin.wsz");
    EXPECT_EQ(skins::use_skin_revision().get_untracked(), revision + 1);
    // The count proves that one badge exists on the whole page; in_card then proves which card it
    // is in, and records the failure itself, so its result can be dropped.
    ASSERT_EQ(h.find_all(by_test_id(SKIN_ACTIVE_BADGE_TEST_ID)).size(), 1u);
    (void)in_card("Cool Skin", by_test_id(SKIN_ACTIVE_BADGE_TEST_ID));
}

TEST_F(SkinsPageTest, deleting_asks_first_and_a_confirmed_delete_removes_the_card) {
    put_skin("Cool_Skin.wsz", 200);
    put_skin("Amber.wsz", 30);
    show();
    const auto press_delete = [&](const std::string& name) {
        h.press(in_card(name, by_class(SKIN_DELETE_CLASS)));
        h.advance(300ms);
        // The question names the skin as its card does, within curly quotes, and must appear in
        // both rounds, so a cancelled dialog has to be able to open again.
        EXPECT_TRUE(shows_text("Delete \u201c" + name + "\u201d?"));
    };
    press_delete("Cool Skin");
    h.press(h.find(by_text("Cancel")));
    h.advance(500ms);
    EXPECT_EQ(card_count(), 2u);
    EXPECT_TRUE(std::filesystem::exists(skins_folder() / "Cool_Skin.wsz"));

    press_delete("Cool Skin");
    h.press(h.find(by_text("Delete")));
    // The card leaves some time after the confirmation. Waiting for the count to fall to one keeps
    // the checks below from running too early.
    wait_for([this] { return card_count() == 1; });
    EXPECT_TRUE(h.find_first(by_class(SKIN_CARD_CLASS) && by_label("Amber")));
    EXPECT_FALSE(std::filesystem::exists(skins_folder() / "Cool_Skin.wsz"));
    EXPECT_TRUE(shows_text("Deleted Cool Skin")) << "the toast names the skin as shown, not its file";
}

TEST_F(SkinsPageTest, the_choices_store_what_is_pressed_and_show_the_stored_value) {
    show();
    for (const char* label : {"1\u00d7", "1.5\u00d7", "2\u00d7", "3\u00d7"})
        EXPECT_TRUE(shows_text(label)) << label;
    h.press(h.find(by_text("3\u00d7")));
    h.settle();
    EXPECT_EQ(current().winamp_scale, 3.0f);
    // A missing record becomes an empty text through value_or, so it fails this check instead of
    // throwing. The factor is expected in the JSON with its decimal, as 3.0.
    EXPECT_NE(stored("tolvex.settings").value_or("").find("\"winamp_scale\":3.0"), std::string::npos);
    // Winamp is pressed before Modern so that each of the two checks follows a real change; Modern
    // alone could pass merely by being the value already set.
    h.press(h.find(by_text("Winamp")));
    h.settle();
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Winamp);
    h.press(h.find(by_text("Modern")));
    h.settle();
    EXPECT_EQ(current().player_mode, settings::PlayerMode::Modern);
}

TEST_F(SkinsPageTest, a_stored_factor_that_matches_no_option_selects_none) {
    // The selected option is recognised by its label's colour. The four colours come back in the
    // order of the labels, so index 2 is the 2× option.
    const auto colours = [&] {
        std::vector<fw::ui::Rgba> out;
        for (const char* label : {"1\u00d7", "1.5\u00d7", "2\u00d7", "3\u00d7"})
            out.push_back(h.style_of(h.find(by_text(label))).colour);
        return out;
    };
    show();
    auto shown = colours();
    EXPECT_NE(shown[2], shown[0]) << "the default 2.0 selects 2\u00d7";
    EXPECT_EQ(shown[0], shown[1]);
    settings::update_settings([](settings::Settings& s) { s.winamp_scale = 1.25f; });
    h.advance(500ms);
    shown = colours();
    // 1.25 gives 12.5 tenths, cut to 12, while the options stand for 10, 15, 20 and 30. With none
    // selected, all four labels must share one colour, so each of the others is compared with
    // index 2, the one selected before.
    EXPECT_EQ(shown[0], shown[2]) << "1.25 is 12 tenths: no option";
    EXPECT_EQ(shown[1], shown[2]);
    EXPECT_EQ(shown[3], shown[2]);
}

TEST_F(SkinsPageTest, show_folder_opens_the_skins_folder) {
    show();
    press(SKINS_SHOW_FOLDER_TEST_ID);
    h.settle();
    // The cast relies on the fixture having installed the fake desktop, which records addresses
    // instead of opening them.
    auto& backend = static_cast<fw::desktop::FakeDesktopBackend&>(m_backend->backend());
    ASSERT_EQ(backend.opened_addresses().size(), 1u);
    EXPECT_TRUE(backend.opened_addresses()[0].starts_with("file://"));
    EXPECT_TRUE(backend.opened_addresses()[0].ends_with("/Skins")) << backend.opened_addresses()[0];
    // This test never calls put_skin, so the folder found here was made by the program's code and
    // not by the test's own helper.
    EXPECT_TRUE(std::filesystem::is_directory(skins_folder()));
}

TEST(SkinScale, a_stored_factor_becomes_whole_tenths_truncated) {
    struct Case {
        float factor;
        std::uint32_t tenths;
    };
    // The last rows cover what a bare cast can't: converting a negative, NaN or too large float to
    // an unsigned integer is undefined in C++. So -2.0 and NaN must give 0, and 1e30 the largest
    // value.
    const Case cases[] = {{1.0f, 10}, {1.5f, 15},         {2.0f, 20},
                          {3.0f, 30}, {1.25f, 12},        {0.0f, 0},
                          {-2.0f, 0}, {std::nanf(""), 0}, {1e30f, std::numeric_limits<std::uint32_t>::max()}};
    for (const Case& c : cases)
        EXPECT_EQ(scale_tenths(c.factor), c.tenths) << c.factor;
    // Whole factors lose their decimal: 10 tenths read as 1×, while 15 read as 1.5×.
    EXPECT_EQ(scale_label(10), "1\u00d7");
    EXPECT_EQ(scale_label(15), "1.5\u00d7");
}

}  // namespace
}  // namespace tolvex::pages::testing
