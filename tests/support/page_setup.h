#pragma once
// What the fixtures of views built on the app's stores set up first and take down last: fresh kept
// state, the given storage installed as the process's, the default theme in the light appearance, the
// English texts, the harness's animation clock on the fake clock, and the settings store. Header only:
// the fixtures that include it already link the libraries it names.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "persist/persist.h"
#include "settings/settings_store.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tolvex::testing {

// The English texts of assets/locales/en.json, the language in use.
inline void install_english_texts() {
    const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
    const std::string table = read_file(source / "assets/locales/en.json");
    ASSERT_FALSE(table.empty());
    ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
    framework::i18n::set_language("en");
}

// Call first in the fixture's constructor.
inline void begin_page_setup(framework::testing::Harness& h, std::shared_ptr<framework::storage::Storage> storage) {
    persist::reset_for_tests();
    framework::storage::install_storage(std::move(storage));
    auto theme = framework::ui::Theme::from_css_vars(themes::default_theme_text());
    EXPECT_TRUE(theme.has_value());
    if (theme)
        framework::ui::install_theme(*theme);
    framework::ui::set_appearance(framework::ui::AppearanceSetting::Light);
    install_english_texts();
    (void)h.animations();
    settings::init();
}

// Call last in the fixture's destructor, once the window is unmounted and the stores are reset.
inline void end_page_setup() {
    framework::i18n::reset_for_tests();
    framework::storage::install_storage(nullptr);
    persist::reset_for_tests();
}

}  // namespace tolvex::testing
