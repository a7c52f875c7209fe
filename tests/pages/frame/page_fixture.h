#pragma once
// The pages' test fixture: the track list's fixture (offscreen window, theme, English texts, in-memory
// storage, the stores as the root makes them, recorded toasts) with a page mounted the way the main
// window shows one: the page over the dialog and toast layers. Helpers read what a page shows.
// Test thread only (it is the engine thread).

#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "pages/tracks/track_list_fixture.h"

#include <functional>
#include <string>

namespace tolvex::pages::testing {

namespace fw = framework;
using fw::testing::by_test_id;
using fw::testing::by_text;
using tracks::testing::song;
using tracks::testing::songs;

class PageTest : public tracks::testing::TrackListTest {
protected:
    // The page frame follows the window's width and insets, which the desktop core's environment gives.
    explicit PageTest(fw::testing::HarnessOptions options = {.width = 1200, .height = 800}) : TrackListTest(options) {
        m_backend = std::make_unique<fw::desktop::DesktopServices>(std::make_unique<fw::desktop::FakeDesktopBackend>());
        m_life = std::make_unique<fw::desktop::ApplicationLife>([](int) {});
        auto media = std::make_shared<fw::desktop::FakeMediaControlsBackend>(fw::desktop::media_command_queue());
        m_media = std::make_shared<fw::desktop::MediaControls>(media);
        m_core = std::make_unique<fw::desktop::AppCore>(
            fw::desktop::AppCoreParts{"tolvex-test", std::nullopt, m_life.get(), m_backend.get(), m_media});
    }
    ~PageTest() override {
        h.window().unmount();
        m_core.reset();
    }

    void mount_page(const std::function<fw::ui::Element()>& page) {
        h.mount([this, page] {
            dialog_host = kit::create_dialog_host();
            toast_host = kit::create_toast_host();
            toasts.follow(toast_host);
            return fw::ui::box(fw::ui::style()
                                   .grow(1)
                                   .min_height(0)
                                   .background(fw::ui::token("background"))
                                   .colour(fw::ui::token("foreground")))
                .child(page())
                .child(kit::dialog_layer(dialog_host))
                .child(kit::toast_host_layer(toast_host));
        });
        h.settle();
    }

    bool shows_text(const std::string& text) { return h.find_first(by_text(text)).has_value(); }
    bool is_disabled(const std::string& test_id) {
        return fw::ui::has_state(h.find(by_test_id(test_id)).states(), fw::ui::State::Disabled);
    }
    void press(const std::string& test_id) {
        h.press(h.find(by_test_id(test_id)));
        h.settle();
    }

    std::unique_ptr<fw::desktop::DesktopServices> m_backend;
    std::unique_ptr<fw::desktop::ApplicationLife> m_life;
    std::shared_ptr<fw::desktop::MediaControls> m_media;
    std::unique_ptr<fw::desktop::AppCore> m_core;
};

}  // namespace tolvex::pages::testing
