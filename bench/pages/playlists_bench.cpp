// The playlist pages at 1200x800, built, laid out and painted: the playlists page with 500 playlists of
// the user's own (the target: one frame budget, 16.7 ms, is not expected at 500, but growth should stay
// linear), and a web playlist of 5,000 tracks opened from the remote store (the track list is virtual, so
// its cost should not follow the track count).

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
#include "pages/playlists/playlists_page.h"
#include "pages/remote_playlist/remote_playlist_page.h"
#include "player/store/player_store.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"
#include "support/page_setup.h"
#include "support/stand_in_plugin.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvex;
namespace fw = framework;

// The stores a page reads, as the root makes them, over an in-memory storage.
struct PageStores {
    explicit PageStores(fw::testing::Harness& h, std::vector<Playlist> playlists = {})
        : backend(std::make_unique<fw::desktop::FakeDesktopBackend>()),
          life([](int) {}),
          media(std::make_shared<fw::desktop::MediaControls>(
              std::make_shared<fw::desktop::FakeMediaControlsBackend>(fw::desktop::media_command_queue()))),
          core(fw::desktop::AppCoreParts{"tolvex-bench", std::nullopt, &life, &backend, media}) {
        ::setenv("TOLVEX_TEST_SOURCE_DIR", TOLVEX_SOURCE_DIR, 0);
        tolvex::testing::begin_page_setup(h, std::make_shared<fw::storage::MemoryStorage>());
        library::init({}, std::move(playlists));
        history::init({});
        player::init(persist::KeptStart{});
        remote::init();
        shell::init_shell_state();
    }
    ~PageStores() { tolvex::testing::end_page_setup(); }

    // The desktop core the page frame reads its window's environment from.
    fw::desktop::DesktopServices backend;
    fw::desktop::ApplicationLife life;
    std::shared_ptr<fw::desktop::MediaControls> media;
    fw::desktop::AppCore core;
};

void BM_playlists_page_500_own_playlists(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    std::vector<Playlist> playlists;
    for (int i = 0; i < 500; ++i)
        playlists.push_back(Playlist{.id = "p" + std::to_string(i), .name = "Playlist " + std::to_string(i)});
    const PageStores stores(h, std::move(playlists));
    pages::kept_playlists_source().set(pages::OWN_PLAYLISTS_TAB);
    for (auto _ : state)
        h.mount([] { return pages::playlists_page(); });
    h.window().unmount();
}

class LongPlaylist : public tolvex::testing::StandInPlugin {
public:
    LongPlaylist() : StandInPlugin("spotify") {
        m_playlist.info.source = "spotify";
        m_playlist.info.id = "long";
        m_playlist.info.name = "Five thousand";
        for (int i = 0; i < 5'000; ++i)
            m_playlist.tracks.push_back(Track{.id = "spotify:track:" + std::to_string(i),
                                              .source = "spotify",
                                              .title = "Track " + std::to_string(i),
                                              .artist = "Artist " + std::to_string(i % 97),
                                              .duration_ms = 200'000});
    }
    plugins::Pending<plugins::RemotePlaylist> playlist(std::string) const override {
        return plugins::settled<plugins::RemotePlaylist>(m_playlist);
    }

private:
    plugins::RemotePlaylist m_playlist;
};

void BM_remote_playlist_5000_tracks(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    const PageStores stores(h);
    const LongPlaylist spotify;
    const plugins::ScopedPluginStandIn in_table(spotify);
    h.mount([] { return pages::remote_playlist_page("spotify", "long"); });
    h.settle();  // the first open loads it into the store; the runs below open it from there
    for (auto _ : state)
        h.mount([] { return pages::remote_playlist_page("spotify", "long"); });
    h.window().unmount();
}

}  // namespace

BENCHMARK(BM_playlists_page_500_own_playlists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remote_playlist_5000_tracks)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
