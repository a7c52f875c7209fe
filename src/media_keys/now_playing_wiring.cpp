/*
 * Keeps the system's media controls in step with the player store. create_media_controls_wiring
 * builds a memo of the now-playing record and effects that call the controls when the memo, a seek
 * notice, the position, the volume or the current item changes. The seek and drift effects share
 * the last_sample cell: a seek writes its target there before the position moves, so the drift
 * effect does not take the same jump for drift.
 */
#include "media_keys/now_playing_wiring.h"

#include "framework/tasks/clock.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/seek_notice.h"

#include <cmath>
#include <utility>

namespace tolvex::media_keys {

namespace reactive = framework::reactive;
using framework::desktop::NowPlaying;
using player::PlaybackStatus;

NowPlaying now_playing_record(PlaybackStatus status, const std::optional<Track>& track,
                              std::optional<std::uint64_t> duration_ms, bool has_kept_position) {
    NowPlaying record;
    if (track) {
        record.title = track->title;
        record.artist = track->artist;
        record.album = track->album;
        // A local cover is the kept file's path; the controls turn it into a file: address.
        record.art_url = track->artwork.value_or(std::string());
    }
    // Milliseconds become seconds, 215500 to 215.5; an unknown duration is sent as 0.
    record.duration = duration_ms ? static_cast<double>(*duration_ms) / 1000.0 : 0.0;
    record.position = 0;
    record.playing = status == PlaybackStatus::Playing || status == PlaybackStatus::Loading;
    // A track stopped at a kept position has both `playing` and `stopped` false, which is how the
    // record says paused.
    record.stopped = !track || (status == PlaybackStatus::Stopped && !has_kept_position);
    return record;
}

bool position_drifted(const PositionSample& before, std::uint64_t p, double now_ms, PlaybackStatus status) {
    // From 10000 ms seen at clock 5000, playing until clock 6000 expects 11000: a position of
    // 11200 is within the limit, 13000 is not. In any other status the expected position stays at
    // 10000.
    double expected = static_cast<double>(before.position_ms);
    if (status == PlaybackStatus::Playing)
        expected += now_ms - before.at_ms;
    return std::abs(static_cast<double>(p) - expected) > DRIFT_LIMIT_MS;
}

framework::desktop::MediaCapabilities player_capabilities(bool has_current) {
    framework::desktop::MediaCapabilities capabilities;
    capabilities.can_go_next = has_current;
    capabilities.can_go_previous = has_current;
    return capabilities;
}

MediaControlsWiring create_media_controls_wiring(std::shared_ptr<framework::desktop::MediaControls> controls) {
    const player::Player& p = player::use_player();
    MediaControlsWiring wiring;
    wiring.now_playing = reactive::create_memo([p] {
        const PlaybackStatus status = p.status.get();
        // The position is read only while stopped, so playback's position reports do not rerun the memo.
        const bool has_kept_position = status == PlaybackStatus::Stopped && p.position_ms.get() > 0;
        return now_playing_record(status, player::current_track(), p.duration_ms.get(), has_kept_position);
    });
    const auto memo = wiring.now_playing;
    // The position is read untracked, so only a changed record triggers this publish, not each
    // position report.
    wiring.publish_now_playing =
        reactive::create_effect([memo, p, controls] { controls->publish(memo.get(), p.position_ms.get_untracked()); });
    wiring.last_sample = reactive::create_cell(PositionSample{});
    const auto sample = wiring.last_sample;
    const auto seeks = player::seek_notices();
    wiring.tell_seeks = reactive::create_effect([memo, seeks, sample, controls] {
        const player::SeekNotice seek = seeks.get();
        // A count of 0 means there is no seek to tell, so the sample and the controls are left
        // alone.
        if (seek.count == 0)
            return;
        // The position set right after this is the seek's: the drift check starts from it.
        sample.set(PositionSample{seek.position_ms, framework::tasks::clock().framework_ms()});
        // Reading the memo untracked keeps a later change of the record from announcing the old
        // seek again.
        controls->seeked(memo.get_untracked(), seek.position_ms);
    });
    wiring.resync_media_position = reactive::create_effect([memo, p, sample, controls] {
        const std::uint64_t position = p.position_ms.get();
        const double now = framework::tasks::clock().framework_ms();
        // Stores the new sample and takes the old one in one step, so each report is measured from
        // the one before it, whether or not that one was published.
        const PositionSample before = sample.replace(PositionSample{position, now});
        if (position_drifted(before, position, now, p.status.get_untracked()))
            controls->publish(memo.get_untracked(), position);
    });
    wiring.publish_volume =
        reactive::create_effect([controls] { controls->set_volume(static_cast<double>(player::read_volume())); });
    wiring.publish_capabilities = reactive::create_effect(
        [p, controls] { controls->set_capabilities(player_capabilities(p.current.get().has_value())); });
    return wiring;
}

}  // namespace tolvex::media_keys
