// The settings page: the language select and the two choices as they reach the stored settings, open at
// login on the fake desktop (a failed query, a refused change, two quick flips), the shortcut chips, the
// about line, the website link, and what a platform that is not a desktop leaves out.

#include "pages/settings/settings_page.h"

#include "framework/desktop/fake_desktop_backend.h"
#include "kit/choice/choice_control.h"
#include "pages/frame/page_fixture.h"
#include "pages/settings/launch_at_login.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace tolvex::pages::testing {
namespace {

// Mounts the settings page through the page fixture's harness and checks it from the outside, by
// the settings record it stores, the toasts it raises and the calls the fake desktop has recorded.
// A test first sets whatever the page must find when it is built, such as a stored language, a
// login item error or another platform, then calls show(). Presses go through the harness.
// Wherever the desktop has to answer, deliver_answers() must run before the outcome is checked.
class SettingsPage : public PageTest {
protected:
    // Tall enough that the about card below the theme section is in view without scrolling.
    SettingsPage() : PageTest({.width = 1200, .height = 4000}) {}
    // The cast is to a reference, so a backend of another type throws std::bad_cast here rather
    // than handing a null pointer to the test.
    fw::desktop::FakeDesktopBackend& desktop() {
        return dynamic_cast<fw::desktop::FakeDesktopBackend&>(m_backend->backend());
    }
    void show() { mount_page(settings_page_view); }
    // The desktop answers through the event loop: run it, and what the answers start, a few rounds.
    void deliver_answers() {
        // One round is not enough: processEvents() hands over an answer, settle() lets the page
        // react, and that reaction may ask the desktop again, which is answered only in a later
        // round. A chain of more than five steps would need a higher count.
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
            h.settle();
        }
    }
    std::string text_of(const fw::ui::Element& element) { return h.dump_text(element); }
    std::string language_name() { return text_of(h.find(by_test_id(SETTINGS_LANGUAGE_NAME_TEST_ID))); }
    // The stored settings record, as JSON.
    nlohmann::json stored_settings() {
        // With nothing stored this gives a null JSON value, and at() on it throws, so a test that
        // expects a key fails instead of reading a default.
        const auto text = stored(settings::SETTINGS_KEY);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // The options of the appearance and player choices (the theme card has a choice of its own).
    std::vector<fw::ui::Element> choice_options() {
        // The options of every choice share one class, so they are told apart by position: an
        // option counts when its rectangle lies wholly inside one of these two cards. The result
        // keeps the order of find_all, and tests index into it.
        const QRectF appearance = h.rect(h.find(by_test_id(SETTINGS_APPEARANCE_TEST_ID)));
        const QRectF player = h.rect(h.find(by_test_id(SETTINGS_PLAYER_TEST_ID)));
        std::vector<fw::ui::Element> options;
        for (const auto& option : h.find_all(fw::testing::by_class(kit::CHOICE_OPTION_CLASS)))
            if (appearance.contains(h.rect(option)) || player.contains(h.rect(option)))
                options.push_back(option);
        return options;
    }
    void open_languages() { press(SETTINGS_LANGUAGE_TRIGGER_TEST_ID); }
    // The list item that shows `name` (the trigger may show it too: the last one is the list's).
    void choose_language(const std::string& name) {
        // The list has to be open before this is called. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        auto found = h.find_all(by_text(name));
        ASSERT_FALSE(found.empty());
        h.press(found.back());
        h.settle();
    }
    std::size_t check_marks() { return h.find_all(fw::testing::by_class(SETTINGS_LANGUAGE_CHECK_CLASS)).size(); }
};

TEST_F(SettingsPage, the_system_language_is_named_and_checked_and_choosing_it_stores_null) {
    show();
    EXPECT_NE(language_name().find("System"), std::string::npos);
    open_languages();
    EXPECT_EQ(check_marks(), 1u);
    choose_language("Espa\u00f1ol");
    // The record holds the code "es", while the page shows the language's own name.
    EXPECT_EQ(stored_settings().at("language"), "es");
    EXPECT_NE(language_name().find("Espa\u00f1ol"), std::string::npos);
    open_languages();
    choose_language("System");
    // The system choice is kept as an explicit null: at() would throw if the key were absent.
    EXPECT_TRUE(stored_settings().at("language").is_null());
    EXPECT_NE(language_name().find("System"), std::string::npos);
}

TEST_F(SettingsPage, the_language_choice_reads_as_a_combo_box_named_language) {
    show();
    // Role and label are not part of the visible text, so they are read from the element's node in
    // the store.
    const auto& node = fw::ui::ElementStore::current().node(h.find(by_test_id(SETTINGS_LANGUAGE_TRIGGER_TEST_ID)).id());
    EXPECT_EQ(node.accessibility.role, fw::ui::Role::ComboBox);
    EXPECT_EQ(node.accessibility.label, "Language");
}

TEST_F(SettingsPage, a_stored_language_the_list_lacks_names_nothing_and_checks_nothing) {
    // Stored before the page is mounted, so the page starts out with a code that
    // language_choices() does not offer.
    settings::set_language(std::string("fr"));
    show();
    EXPECT_EQ(language_name().find("System"), std::string::npos);
    EXPECT_EQ(settings::current_language_name(language_choices()), "");
    open_languages();
    EXPECT_EQ(check_marks(), 0u);
    EXPECT_EQ(stored_settings().at("language"), "fr") << "nothing is corrected";
}

TEST_F(SettingsPage, a_change_without_a_value_writes_nothing_and_an_equal_choice_saves_again) {
    show();
    // Counted after mounting, so that writes made while the page was being built don't matter.
    const auto before = memory().writes();
    // An empty optional means "no change" and is different from choosing System, which stores
    // null.
    settings::set_language(std::nullopt);
    EXPECT_EQ(memory().writes(), before);

    auto options = choice_options();
    ASSERT_EQ(options.size(), 5u);  // three appearances, two player kinds
    h.press(options[0]);            // System, the current appearance
    h.settle();
    // Pressing the option that is already chosen still costs one write; equal values are not
    // filtered out.
    EXPECT_EQ(memory().writes(), before + 1);
    // Index 2 is the last appearance and index 4 the second player kind. Together with the press
    // on System that makes three writes, hence before + 3 below.
    h.press(options[2]);
    h.settle();
    h.press(options[4]);
    h.settle();
    EXPECT_EQ(stored_settings().at("theme"), "dark");
    EXPECT_EQ(stored_settings().at("player_mode"), "winamp");
    EXPECT_EQ(memory().writes(), before + 3);
}

TEST_F(SettingsPage, the_shortcut_chips_read_as_the_keys_are_pressed) {
    show();
    std::vector<std::string> chips;
    for (const auto& chip : h.find_all(fw::testing::by_class(SETTINGS_SHORTCUT_CHIP_CLASS)))
        chips.push_back(text_of(chip));
    // The order counts as well as the text, since chips are compared index by index. The two
    // escapes are the right and left arrows. Each chip is searched for its keys rather than
    // compared whole, because text_of returns a dump of the element.
    const std::vector<std::string> expected = {"Ctrl+Shift+W", "Ctrl+K", "Ctrl+\u2192", "Ctrl+\u2190", "Ctrl+,"};
    ASSERT_EQ(chips.size(), expected.size());
    for (std::size_t i = 0; i < chips.size(); ++i)
        EXPECT_NE(chips[i].find(expected[i]), std::string::npos) << chips[i];
}

TEST(SettingsAboutLine, names_the_program_and_its_version_when_the_record_has_them) {
    using fw::desktop::AppInfo;
    EXPECT_EQ(about_line(AppInfo{.name = "Tolvex", .version = "0.2.1"}), "Tolvex 0.2.1");
    EXPECT_EQ(about_line(AppInfo{.name = "Tolvex"}), "Tolvex");
    // A record without a name falls back to the fixed one but keeps its version; with no record at
    // all only the name is left.
    EXPECT_EQ(about_line(AppInfo{.version = "0.2.1"}), "Tolvex 0.2.1");
    EXPECT_EQ(about_line(std::nullopt), "Tolvex");
}

TEST_F(SettingsPage, without_a_record_the_about_line_is_the_fixed_name_and_each_website_press_opens_once) {
    show();
    EXPECT_NE(text_of(h.find(by_test_id(SETTINGS_ABOUT_LINE_TEST_ID))).find("Tolvex"), std::string::npos);
    EXPECT_TRUE(h.find_first(by_test_id(SETTINGS_CHECK_UPDATES_TEST_ID)).has_value()) << "a desktop checks";
    press(SETTINGS_WEBSITE_TEST_ID);
    // The second press comes straight after the first, and exactly two opened addresses show that
    // neither press was lost or doubled.
    press(SETTINGS_WEBSITE_TEST_ID);
    h.settle();
    ASSERT_EQ(desktop().opened_addresses().size(), 2u);
    EXPECT_TRUE(desktop().opened_addresses()[0].starts_with("https://"));
}

TEST_F(SettingsPage, a_failed_query_shows_the_row_off_without_a_toast) {
    // Set before show(), so it is the page's first question about the login item that fails, not a
    // change made by the user.
    desktop().set_login_item_error(fw::desktop::DesktopError{fw::desktop::DesktopErrorKind::System, "no"});
    show();
    deliver_answers();
    ASSERT_TRUE(h.find_first(by_test_id(LAUNCH_AT_LOGIN_ROW_TEST_ID)).has_value());
    EXPECT_FALSE(
        fw::ui::has_state(h.find(by_test_id(LAUNCH_AT_LOGIN_SWITCH_TEST_ID)).states(), fw::ui::State::Selected));
    EXPECT_TRUE(toasts.seen.empty());
}

TEST_F(SettingsPage, a_refused_change_flips_back_with_one_toast) {
    show();
    deliver_answers();
    // Set only once the first query has been answered, so that the query succeeds and just the
    // change is refused.
    desktop().set_login_item_error(fw::desktop::DesktopError{fw::desktop::DesktopErrorKind::System, "no"});
    press(LAUNCH_AT_LOGIN_SWITCH_TEST_ID);
    deliver_answers();
    // The switch is looked up again after the answers, so this reads its state once the refusal
    // has arrived.
    EXPECT_FALSE(
        fw::ui::has_state(h.find(by_test_id(LAUNCH_AT_LOGIN_SWITCH_TEST_ID)).states(), fw::ui::State::Selected));
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0].text, "Couldn't change this. Check your system's login items.");
}

TEST_F(SettingsPage, on_then_off_at_once_runs_two_changes_and_ends_off) {
    show();
    deliver_answers();
    const auto writes = memory().writes();
    auto toggle = h.find(by_test_id(LAUNCH_AT_LOGIN_SWITCH_TEST_ID));
    h.press(toggle);
    // No answers are delivered between the two presses, so the second is made while the first
    // change may still be under way.
    h.press(toggle);
    deliver_answers();
    // The second press has to start from the state the first one asked for. Had both started from
    // the stored "off", the list would read true, true and the item would end up on.
    EXPECT_EQ(desktop().login_item_changes(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(desktop().login_item());
    EXPECT_TRUE(toasts.seen.empty());
    EXPECT_EQ(memory().writes(), writes) << "the desktop keeps it, not the settings";
}

TEST_F(SettingsPage, a_platform_that_is_no_desktop_has_no_login_row_and_no_update_button) {
    fw::desktop::EnvironmentValues values;
    values.platform_kind = fw::desktop::PlatformKind::Mobile;
    // The environment is replaced before mounting, so the page is built for a mobile platform from
    // the start.
    desktop().set_environment(values);
    show();
    deliver_answers();
    EXPECT_FALSE(h.find_first(by_test_id(LAUNCH_AT_LOGIN_ROW_TEST_ID)).has_value());
    EXPECT_FALSE(h.find_first(by_test_id(SETTINGS_CHECK_UPDATES_TEST_ID)).has_value());
    EXPECT_TRUE(h.find_first(by_test_id(SETTINGS_WEBSITE_TEST_ID)).has_value());
    // Leaving out the row must also mean that the desktop is never asked to change the login item.
    EXPECT_TRUE(desktop().login_item_changes().empty());
}

}  // namespace
}  // namespace tolvex::pages::testing
