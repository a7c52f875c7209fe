// The platform's own widgets follow the program's theme: the application's palette takes the theme's
// colours for the appearance shown now, changes with the appearance, and a file picker opened in a dark
// appearance is dark.

#include "framework/desktop/widget_palette.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/ui/theme/theme_state.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

using namespace framework;

// Each role's colour differs between light and dark, so a palette left on the wrong appearance
// fails the checks.
constexpr const char* THEME = R"({"cssVars": {"theme": {},
    "light": {"background": "#fafafa", "foreground": "#111111", "primary": "#3355ff", "primary-foreground": "#ffffff"},
    "dark": {"background": "#101014", "foreground": "#eeeeee", "primary": "#7799ff", "primary-foreground": "#000000"}}})";

class WidgetPalette : public ::testing::Test {
protected:
    void SetUp() override {
        auto theme = ui::Theme::from_css_vars(THEME);
        // Stops here on a parse error, before the theme is dereferenced below.
        ASSERT_TRUE(theme) << theme.error();
        ui::install_theme(*theme);
        // Each test starts light, whatever appearance an earlier one left set.
        ui::set_system_dark(false);
    }
    void TearDown() override {
        // The owner goes before the old palette comes back, so that what the test registered under
        // it is not left to act on the restored palette.
        m_owner.dispose();
        QGuiApplication::setPalette(m_before);
    }

    // Declared before the owner, so the runtime exists when the owner is created and is destroyed
    // after it. The palette is saved while the fixture is built, before SetUp() installs the
    // theme.
    reactive::Runtime m_runtime;
    reactive::Owner m_owner = reactive::create_child_owner();
    QPalette m_before = QGuiApplication::palette();
};

TEST_F(WidgetPalette, takes_the_theme_colours_of_the_appearance_and_follows_its_changes) {
    reactive::with_owner(m_owner, [] { desktop::follow_theme_with_widget_palette(); });
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor("#fafafa"));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), QColor("#111111"));
    // Highlight is checked against `primary`, and HighlightedText further down against
    // `primary-foreground`.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Highlight), QColor("#3355ff"));

    ui::set_system_dark(true);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor("#101014"));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Text), QColor("#eeeeee"));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::HighlightedText), QColor("#000000"));
    QFileDialog dialog;
    // A native dialog is drawn by the platform; only Qt's own dialog shows whether widgets take
    // the application's palette.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor("#101014"));
    EXPECT_EQ(dialog.palette().color(QPalette::Base), QColor("#101014")) << "the file list is dark as well";

    // Going back to light shows that the palette keeps following after the first change.
    ui::set_system_dark(false);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor("#fafafa"));
}

}  // namespace
