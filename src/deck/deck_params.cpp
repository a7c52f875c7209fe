#include "deck/deck_params.h"

#include "audio/native/engine_slot.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "library/local_files.h"
#include "player/session/playback_way.h"
#include "player/store/player_readers.h"
#include "plugins/source/plugin_table.h"
#include "plugins/source/source_plugin.h"

#include <chrono>

namespace tolvex::deck {

namespace {

namespace tasks = framework::tasks;
namespace rx = framework::reactive;

thread_local WebRateState t_web;

double now_ms() {
    return tasks::clock().framework_ms();
}

// The web plug-in of the current item, or none (no item, no plug-in, not a web source).
const plugins::SourcePlugin* current_web_plugin() {
    const auto track = player::current_track_untracked();
    if (!track)
        return nullptr;
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(track->source);
    if (plugin == nullptr || plugin->playback_kind() != plugins::PlaybackKind::Web)
        return nullptr;
    return plugin;
}

// The native engine plays the item: it has said so, or the item is a local audio file, which it will
// open (a queue kept from the last run is current before anything has played).
bool goes_to_native_engine(const std::optional<Track>& track) {
    if (!track)
        return false;
    if (player::read_stream_info().known)
        return true;
    return track->source == library::LOCAL_SOURCE &&
           player::choose_way(*track, track->locator).kind == player::WayKind::Native;
}

bool plays_natively() {
    return rx::untrack([] { return goes_to_native_engine(player::current_track()); });
}

tasks::Task<void> apply_web_rate(const plugins::SourcePlugin* plugin, float rate) {
    // A refused or failed command is dropped: the next change sends again.
    (void)co_await plugin->request(plugins::PlaybackRequest::rate(rate));
}

tasks::Task<void> flush_web_rate(const plugins::SourcePlugin* plugin) {
    co_await tasks::sleep(std::chrono::milliseconds(static_cast<int>(WEB_RATE_FLUSH_MS)));
    if (!std::exchange(t_web.pending, false))
        co_return;
    send_web_rate(*plugin, t_web.pending_rate);
}

bool below_edge(float rate) {
    return rate < WEB_RATE_STOP_EDGE;
}

}  // namespace

DeckSupport deck_support() {
    const auto track = player::current_track();
    if (!track)
        return {};
    if (goes_to_native_engine(track))
        return {true, true, true};
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(track->source);
    if (plugin == nullptr || plugin->playback_kind() != plugins::PlaybackKind::Web)
        return {};
    return {true, false, false};
}

void route_deck_params(DeckState& state, float rate, float filter, float echo) {
    if (plays_natively()) {
        audio::push_deck_params({rate, filter, echo});
    } else if (const plugins::SourcePlugin* plugin = current_web_plugin()) {
        const float web_rate = rate < 0.0f ? 0.0f : rate;
        const bool crosses = below_edge(web_rate) != below_edge(t_web.last_rate);
        if (crosses || now_ms() - t_web.last_sent_ms >= WEB_RATE_SPACING_MS) {
            t_web.pending = false;
            send_web_rate(*plugin, web_rate);
        } else {
            const bool was_pending = std::exchange(t_web.pending, true);
            t_web.pending_rate = web_rate;
            if (!was_pending)
                schedule_web_rate_flush(*plugin);
        }
    }
    state.sent_rate = rate;
    state.sent_filter = filter;
    state.sent_echo = echo;
}

void send_web_rate(const plugins::SourcePlugin& plugin, float rate) {
    t_web.last_rate = rate;
    t_web.last_sent_ms = now_ms();
    tasks::spawn_local(apply_web_rate(&plugin, rate));
}

void schedule_web_rate_flush(const plugins::SourcePlugin& plugin) {
    tasks::spawn_local(flush_web_rate(&plugin));
}

void restore_deck_output() {
    t_web.pending = false;
    // Neutral values always: kept values would make the next local file play pitched, filtered or
    // echoed with no control on screen showing it.
    audio::push_deck_params({});
    if (plays_natively())
        return;
    if (t_web.last_rate == 1.0f)
        return;
    if (const plugins::SourcePlugin* plugin = current_web_plugin()) {
        // The page is going: the command must outlive its owner.
        rx::with_owner(rx::root_owner(), [plugin] { send_web_rate(*plugin, 1.0f); });
    }
}

WebRateState web_rate_state() {
    return t_web;
}

void reset_web_rate_state_for_tests() {
    t_web = {};
}

}  // namespace tolvex::deck
