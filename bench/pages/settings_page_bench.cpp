// The settings page built, laid out and painted in a 1200x800 window, from nothing to the first frame
// (target: under 50 ms), with the default theme, the settings store in memory and a fake desktop.

#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "pages/settings/settings_page.h"
#include "persist/persist.h"
#include "settings/settings_store.h"
#include "themes/default_theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace fw = framework;

// Setup runs once per call and stays outside the timed loop, but the library may call this
// function several times with growing iteration counts, so it starts from reset state and puts the
// globals back at the end.
void BM_settings_page_first_frame(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    (void)h.animations();
    tolvex::persist::reset_for_tests();
    // Comes before settings::init(), so that the settings store starts over an empty storage in
    // memory.
    fw::storage::install_storage(std::make_shared<fw::storage::MemoryStorage>());
    // If the theme text does not parse, the install is skipped and the run goes on with the theme
    // already in place.
    if (auto theme = fw::ui::Theme::from_css_vars(tolvex::themes::default_theme_text()))
        fw::ui::install_theme(*theme);
    fw::desktop::DesktopServices services(std::make_unique<fw::desktop::FakeDesktopBackend>());
    fw::desktop::ApplicationLife life([](int) {});
    auto media = std::make_shared<fw::desktop::MediaControls>(
        std::make_shared<fw::desktop::FakeMediaControlsBackend>(fw::desktop::media_command_queue()));
    // Takes the addresses of life and services, so both are declared earlier and are destroyed
    // after it.
    fw::desktop::AppCore core(fw::desktop::AppCoreParts{"tolvex-bench", std::nullopt, &life, &services, media});
    tolvex::settings::init();
    for (auto _ : state) {
        h.mount([] {
            return fw::ui::box(fw::ui::style().grow(1).min_height(0).background(fw::ui::token("background")))
                .child(tolvex::pages::settings_page_view());
        });
        h.window().run_pending_frame();
        // Unmounting is left out of the time, yet must happen on each pass: the next mount then
        // builds the page from nothing.
        state.PauseTiming();
        h.window().unmount();
        state.ResumeTiming();
    }
    fw::storage::install_storage(nullptr);
    tolvex::persist::reset_for_tests();
}
BENCHMARK(BM_settings_page_first_frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt chooses its platform when this is constructed, so the variable is set first; the 0 keeps
    // a value the caller has set.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
