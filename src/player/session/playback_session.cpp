#include "player/session/playback_session.h"

#include "framework/i18n/translate.h"
#include "player/session/session_support.h"
#include "plugins/source/plugin_table.h"

#include <cassert>
#include <utility>

namespace tolvex::player {

namespace tasks = framework::tasks;

namespace {

// Sessions alive on this thread. The host drops the old session (its frame and teardown) before the new
// one's first turn, so there is never more than one.
int& live_sessions() {
    thread_local int count = 0;
    return count;
}

void check_invariants() {
#ifndef NDEBUG
    assert(live_sessions() >= 0 && live_sessions() <= 1 && "one playback session per engine thread");
#endif
}

// Counts the session for as long as its frame lives, however it ends.
class SessionMark {
public:
    SessionMark() {
        ++live_sessions();
        check_invariants();
    }
    ~SessionMark() {
        --live_sessions();
        check_invariants();
    }
    SessionMark(const SessionMark&) = delete;
    SessionMark& operator=(const SessionMark&) = delete;
};

}  // namespace

tasks::Task<void> open_item(Track track) {
    const SessionMark mark;
    // 1. The source's plug-in.
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(track.source);
    if (!plugin) {
        fail_playback(framework::i18n::tr("player.unknown_source", {{"source", track.source}}));
        co_return;
    }
    // 2. Whether it can play now (Spotify only while its account is signed in).
    if (!plugin->ready()) {
        fail_playback(framework::i18n::tr("player.plugin_not_ready", {{"name", std::string(plugin->name())}}));
        co_return;
    }
    // 3. A web source plays the track itself.
    if (plugin->playback_kind() == plugins::PlaybackKind::Web) {
        auto web = play_web(plugin, std::move(track));
        co_await std::move(web);
        co_return;
    }
    // 4. Everything else is resolved to a locator that the program plays; a failure is shown unchanged.
    auto resolving = plugin->resolve(track);
    auto locator = co_await std::move(resolving);
    if (!locator) {
        fail_playback(std::move(locator.error()));
        co_return;
    }
    // 5. The way of playing it.
    PlaybackWay way = choose_way(track, std::move(*locator));
    switch (way.kind) {
        case WayKind::LocalVideo: {
            auto video = play_local_video(std::move(way.target));
            co_await std::move(video);
            break;
        }
        case WayKind::Stream: {
            auto stream = play_stream(std::move(way.target));
            co_await std::move(stream);
            break;
        }
        case WayKind::Native: {
            auto native = play_native(std::move(way.target));
            co_await std::move(native);
            break;
        }
    }
}

}  // namespace tolvex::player
