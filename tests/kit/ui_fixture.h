#pragma once
// The control kit's test fixture: an offscreen window through the harness (1200 × 800 unless told) with
// its animation clock on the fake clock, the built-in default theme in the light appearance, the English
// texts and a log capture. window_content() builds what the main window's content builds for these
// layers: a page, then the dialog layer, then the toast layer, with a fresh host for each.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "kit/dialog/dialog_view.h"
#include "kit/toast/toast_view.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace tolvex::kit::testing {

inline void install_default_theme() {
    auto theme = framework::ui::Theme::from_css_vars(themes::default_theme_text());
    ASSERT_TRUE(theme.has_value()) << theme.error();
    framework::ui::install_theme(*theme);
}

inline void install_english_texts() {
    const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
    const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
    ASSERT_FALSE(table.empty());
    ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
    framework::i18n::set_language("en");
}

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(framework::testing::HarnessOptions options = {.width = 1200, .height = 800}) : h(options) {
        install_default_theme();
        framework::ui::set_appearance(framework::ui::AppearanceSetting::Light);
        install_english_texts();
        // Motions run on the fake clock, as they do on the real one in the program.
        (void)h.animations();
    }
    ~UiTest() override { framework::i18n::reset_for_tests(); }

    void set_reduced_motion(bool on) { h.set_reduced_motion(on); }

    // The layers as the main window's content stacks them; the hosts are made under the window's owner.
    framework::ui::Element window_content(const std::function<framework::ui::Element()>& page = {}) {
        using namespace framework::ui;
        dialog_host = create_dialog_host();
        toast_host = create_toast_host();
        return box(style().grow(1).background(token("background")).colour(token("foreground")))
            .test_id("window-content")
            .child(page ? page() : box(style().grow(1)))
            .child(dialog_layer(dialog_host))
            .child(toast_host_layer(toast_host));
    }
    void mount_window(const std::function<framework::ui::Element()>& page = {}) {
        h.mount([&] { return window_content(page); });
    }

    // Records under one target.
    std::vector<framework::log::Record> records_of(std::string_view target) const { return log.records_of(target); }
    // Records under one target at warning level or above: what the user's log shows by default, without
    // the debug lines that tell tests outside the process when a toast comes and goes.
    std::vector<framework::log::Record> warnings_of(std::string_view target) const {
        std::vector<framework::log::Record> warnings = log.records_of(target);
        std::erase_if(warnings,
                      [](const framework::log::Record& record) { return record.level > framework::log::Level::Warn; });
        return warnings;
    }

    framework::log::Capture log;
    framework::testing::Harness h;
    DialogHost dialog_host;
    ToastHost toast_host;
};

}  // namespace tolvex::kit::testing
