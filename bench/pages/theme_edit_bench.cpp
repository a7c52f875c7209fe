// One live step of a colour edit with the theme editor open in a 1200x800 window: the tint slider moved
// one step while dragged, which edits the working palette, derives the theme and hands it to the
// interface as the root does, and the frame drawn again (target: under 16 ms, one frame).

#include "backdrops/backdrops_store.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/reactive/effect.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/testing/queries.h"
#include "framework/ui/element/ui.h"
#include "pages/themes/theme_editor.h"
#include "pages/themes/theme_gallery.h"
#include "pages/themes/theme_section.h"
#include "persist/persist.h"
#include "root/theme_application.h"
#include "settings/settings_store.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

namespace fw = framework;
using namespace std::chrono_literals;

void BM_theme_live_edit_step(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    (void)h.animations();
    tolvex::persist::reset_for_tests();
    fw::storage::install_storage(std::make_shared<fw::storage::MemoryStorage>());
    fw::desktop::DesktopServices services(std::make_unique<fw::desktop::FakeDesktopBackend>());
    fw::desktop::ApplicationLife life([](int) {});
    auto media = std::make_shared<fw::desktop::MediaControls>(
        std::make_shared<fw::desktop::FakeMediaControlsBackend>(fw::desktop::media_command_queue()));
    fw::desktop::AppCore core(fw::desktop::AppCoreParts{"tolvex-bench", std::nullopt, &life, &services, media});
    tolvex::settings::init();
    tolvex::backdrops::init();
    [[maybe_unused]] const auto application = tolvex::root::create_theme_application();
    h.mount([] {
        return fw::ui::box(fw::ui::style().grow(1).min_height(0).padding(24).background(fw::ui::token("background")))
            .child(tolvex::pages::theme_section());
    });
    h.advance(500ms);
    h.press(h.find(fw::testing::by_test_id(tolvex::pages::preset_customize_test_id("studio"))));
    h.advance(500ms);
    h.window().run_pending_frame();

    const QRectF track = h.rect(h.find(fw::testing::by_test_id(tolvex::pages::THEME_TINT_SLIDER_TEST_ID)));
    const double y = track.center().y();
    h.pointer_down(QPointF(track.left() + 2, y));
    h.pointer_move(QPointF(track.left() + 40, y));
    // Counts the settings changes, to show that every step reached the settings.
    int changes = 0;
    [[maybe_unused]] const auto counter = fw::reactive::create_effect([&changes] {
        (void)tolvex::settings::use_settings_ctx().with([](const auto& s) { return s.custom_theme; });
        ++changes;
    });
    changes = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth over the track: every move is a new tint.
        const double x = track.left() + 10 + (step++ % 40) * (track.width() - 20) / 40.0;
        h.pointer_move(QPointF(x, y), 0ms);
        h.window().run_pending_frame();
    }
    state.counters["settings_changes_per_step"] = double(changes) / double(step);
    h.pointer_up(QPointF(track.left() + 2, y));
    h.window().unmount();
    fw::storage::install_storage(nullptr);
    tolvex::persist::reset_for_tests();
}
BENCHMARK(BM_theme_live_edit_step)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
