#pragma once
// The classic windows' test fixture: the player bar's fixture (harness, stores, a recording engine
// behind the real session) plus the skins store holding a generated skin whose every pixel says which
// sheet and which pixel of it it came from, and the classic player's window content mounted at a scale.
// Test thread only (it is the engine thread).

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "pages/classic/classic_player_window.h"
#include "pages/player_bar/player_bar_fixture.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "skins/library/skins_store.h"
#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"

#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QWidget>

#include <cstdint>

namespace tolvex::pages::testing {

// Where a rendered pixel of the coded skin came from.
struct SheetPixel {
    skins::Sheet sheet;
    std::uint32_t x;
    std::uint32_t y;

    bool operator==(const SheetPixel&) const = default;
};

inline SheetPixel decode_sheet_pixel(QColor colour) {
    const auto r = std::uint32_t(colour.red());
    const auto g = std::uint32_t(colour.green());
    const auto b = std::uint32_t(colour.blue());
    return {skins::Sheet(b >> 4), r | ((b >> 2) & 3) << 8, g | (b & 3) << 8};
}

inline std::ostream& operator<<(std::ostream& out, const SheetPixel& p) {
    return out << "sheet " << int(p.sheet) << " at " << p.x << "," << p.y;
}

// The native menu shown among the top-level widgets (the last one when several are), or none.
inline QMenu* shown_native_menu() {
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    return menu;
}

// The coded skin, read and made into the record the skins store holds.
inline skins::ClassicSkinRef coded_classic_skin(
    std::vector<tolvex::testing::ZipEntrySpec> entries = tolvex::testing::complete_skin_entries()) {
    auto data = skins::read_wsz(tolvex::testing::make_zip(entries));
    EXPECT_TRUE(data.has_value());
    return skins::classic_skin_from_data("Coded_Skin.wsz", std::move(*data));
}

class ClassicWindowTest : public PlayerBarTest {
protected:
    explicit ClassicWindowTest(framework::testing::HarnessOptions options = {.width = 600, .height = 300})
        : PlayerBarTest(options) {
        skins::init();
        shell::init_shell_state();
        start_player();
    }

    void set_scale(float scale) {
        settings::update_settings([scale](settings::Settings& s) { s.winamp_scale = scale; });
        h.settle();
    }

    void load_skin(skins::ClassicSkinRef skin = coded_classic_skin()) {
        skins::set_classic_skin(std::move(skin));
        h.settle();
    }

    // The window's content as its host mounts it.
    void mount_window() {
        h.mount([this] {
            active = framework::reactive::create_signal(true);
            const auto scale = framework::reactive::create_memo([] {
                return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp_scale; });
            });
            return pages::classic::classic_player_window(active, scale);
        });
        h.settle();
    }

    // The coded pixel shown at a skin point (its pixel's centre) at a scale.
    SheetPixel at(float scale, float x, float y) {
        return decode_sheet_pixel(h.pixel((x + 0.5) * scale, (y + 0.5) * scale));
    }

    settings::Settings settings_now() { return settings::read_settings(); }

    framework::reactive::Signal<bool> active;
};

}  // namespace tolvex::pages::testing
