#pragma once
// The stores the pages read, as the root makes them, over an in-memory storage, with the desktop core the
// page frame reads its window's environment from: what a bench of a page sets up first. Header only.
// Engine thread (the bench's main thread).

#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/storage/memory_storage.h"
#include "framework/testing/harness.h"
#include "history/history_store.h"
#include "library/library_store.h"
#include "player/store/player_store.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"
#include "support/page_setup.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace tolvex::bench {

struct PageStores {
    explicit PageStores(framework::testing::Harness& h, std::vector<Track> tracks = {},
                        std::vector<Playlist> playlists = {})
        : backend(std::make_unique<framework::desktop::FakeDesktopBackend>()),
          life([](int) {}),
          media(std::make_shared<framework::desktop::MediaControls>(
              std::make_shared<framework::desktop::FakeMediaControlsBackend>(
                  framework::desktop::media_command_queue()))),
          core(framework::desktop::AppCoreParts{"tolvex-bench", std::nullopt, &life, &backend, media}) {
        ::setenv("TOLVEX_TEST_SOURCE_DIR", TOLVEX_SOURCE_DIR, 0);
        tolvex::testing::begin_page_setup(h, std::make_shared<framework::storage::MemoryStorage>());
        library::init(std::move(tracks), std::move(playlists));
        history::init({});
        player::init(persist::KeptStart{});
        remote::init();
        shell::init_shell_state();
    }
    ~PageStores() { tolvex::testing::end_page_setup(); }

    framework::desktop::DesktopServices backend;
    framework::desktop::ApplicationLife life;
    std::shared_ptr<framework::desktop::MediaControls> media;
    framework::desktop::AppCore core;
};

}  // namespace tolvex::bench
