// The playlist pages at 1200x800, built, laid out and painted: the playlists page with 500 playlists of
// the user's own (the target: one frame budget, 16.7 ms, is not expected at 500, but growth should stay
// linear), Home at 200,000 tracks with 0, 20 and 200 playlists (the target: 200 cost what none do,
// within a frame), and a web playlist of 5,000 tracks opened from the remote store (the track list is
// virtual, so its cost should not follow the track count).

#include "framework/testing/harness.h"
#include "library/library_store.h"
#include "page_stores.h"
#include "pages/home/home_page.h"
#include "pages/playlists/playlists_page.h"
#include "pages/remote_playlist/remote_playlist_page.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"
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

using bench::PageStores;

void BM_playlists_page_500_own_playlists(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    std::vector<Playlist> playlists;
    for (int i = 0; i < 500; ++i)
        playlists.push_back(Playlist{.id = "p" + std::to_string(i), .name = "Playlist " + std::to_string(i)});
    const PageStores stores(h, {}, std::move(playlists));
    pages::kept_playlists_source().set(pages::OWN_PLAYLISTS_TAB);
    for (auto _ : state)
        h.mount([] { return pages::playlists_page(); });
    h.window().unmount();
}

// Home's first frame at 200,000 tracks with `range(0)` playlists of 25 library tracks each: built, laid out
// and painted. The target: 200 playlists cost what none do, within a frame.
void BM_home_page_with_playlists(benchmark::State& state) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    constexpr int TRACKS = 200'000;
    std::vector<Track> tracks;
    tracks.reserve(TRACKS);
    for (int i = 0; i < TRACKS; ++i)
        tracks.push_back(Track{.id = "local:" + std::to_string(i),
                               .source = "local",
                               .title = "Song " + std::to_string(i),
                               .artist = "Artist " + std::to_string(i % 400),
                               .locator = "/music/" + std::to_string(i) + ".flac"});
    std::vector<Playlist> playlists;
    for (int i = 0; i < state.range(0); ++i) {
        Playlist playlist{.id = "p" + std::to_string(i), .name = "Playlist " + std::to_string(i)};
        for (int j = 0; j < 25; ++j)
            playlist.track_ids.push_back("local:" + std::to_string((i * 7919 + j * 104729) % TRACKS));
        playlists.push_back(std::move(playlist));
    }
    const PageStores stores(h, std::move(tracks), std::move(playlists));
    for (auto _ : state)
        h.mount([] { return pages::home_page(); });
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
BENCHMARK(BM_home_page_with_playlists)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remote_playlist_5000_tracks)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
