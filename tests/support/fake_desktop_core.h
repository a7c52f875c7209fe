#pragma once
// FakeDesktopCore: the framework's desktop core for tests that reach a desktop service (the file picker,
// the clipboard, ...): fake desktop services whose backend the test scripts, an application life whose
// quit does nothing, and fake media controls. Installed while it lives.
// Header only: the tests that include it link framework_desktop. Test thread only (the engine thread).

#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"

#include <memory>
#include <optional>

namespace tolvex::testing {

class FakeDesktopCore {
public:
    FakeDesktopCore() {
        auto backend = std::make_unique<framework::desktop::FakeDesktopBackend>();
        m_backend = backend.get();
        m_services = std::make_unique<framework::desktop::DesktopServices>(std::move(backend));
        m_life = std::make_unique<framework::desktop::ApplicationLife>([](int) {});
        m_media = std::make_shared<framework::desktop::MediaControls>(
            std::make_shared<framework::desktop::FakeMediaControlsBackend>(framework::desktop::media_command_queue()));
        m_core = std::make_unique<framework::desktop::AppCore>(
            framework::desktop::AppCoreParts{"tolvex-test", std::nullopt, m_life.get(), m_services.get(), m_media});
    }

    // What the test scripts (picker answers, ...) and reads back (the requests made).
    framework::desktop::FakeDesktopBackend& backend() { return *m_backend; }

private:
    framework::desktop::FakeDesktopBackend* m_backend = nullptr;
    std::unique_ptr<framework::desktop::DesktopServices> m_services;
    std::unique_ptr<framework::desktop::ApplicationLife> m_life;
    std::shared_ptr<framework::desktop::MediaControls> m_media;
    std::unique_ptr<framework::desktop::AppCore> m_core;
};

}  // namespace tolvex::testing
