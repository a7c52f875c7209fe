#pragma once
// The system's media controls follow the player: a memo of the now-playing record (title, artist, album,
// duration, cover, playing, stopped), an effect that hands it over with the position whenever it
// changes, an effect that tells each seek the player was asked for as one (a short one too), and an
// effect that hands it over again whenever the position drifts away from where steady playback would
// have put it (by more than 1.5 s), so the controls' own clock stays right without a publish on every
// position report. Two more effects hand over the volume setting and what the player can do (next and
// previous only while an item is current).
// An item that is loading to play counts as playing: the player shows it so (its pause button), and a
// desktop widget would otherwise blink "paused" at every track start. A current item stopped at a kept
// position (after a restart) counts as paused there, as the player bar shows it, so a desktop widget
// shows that position and a play resumes from it.
// Engine thread only; the root makes the wiring right after the player store and it lives as long.

#include "framework/desktop/media_controls.h"
#include "framework/desktop/now_playing.h"
#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "persist/track.h"
#include "player/store/player_types.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tolvex::media_keys {

inline constexpr double DRIFT_LIMIT_MS = 1500;

// The last position the drift check saw, with the framework clock's milliseconds when it saw it.
struct PositionSample {
    std::uint64_t position_ms = 0;
    double at_ms = 0;

    bool operator==(const PositionSample&) const = default;
};

// The record for the player's state; the position in it is 0 (the position travels beside it).
// `has_kept_position`: stopped with a position to resume from.
[[nodiscard]] framework::desktop::NowPlaying now_playing_record(player::PlaybackStatus status,
                                                                const std::optional<Track>& track,
                                                                std::optional<std::uint64_t> duration_ms,
                                                                bool has_kept_position = false);

// Whether position `p` at `now_ms` is more than 1.5 s away from where `before` and the clock put it
// (advancing only while playing).
[[nodiscard]] bool position_drifted(const PositionSample& before, std::uint64_t p, double now_ms,
                                    player::PlaybackStatus status);

struct MediaControlsWiring {
    framework::reactive::Memo<framework::desktop::NowPlaying> now_playing;
    framework::reactive::Effect publish_now_playing;
    framework::reactive::Cell<PositionSample> last_sample;
    framework::reactive::Effect tell_seeks;
    framework::reactive::Effect resync_media_position;
    framework::reactive::Effect publish_volume;
    framework::reactive::Effect publish_capabilities;
};

// What the player can do for the media controls: next and previous only while an item is current.
[[nodiscard]] framework::desktop::MediaCapabilities player_capabilities(bool has_current);

// Makes the memo and the five effects (and the sample cell, at (0, 0)) under the current owner.
MediaControlsWiring create_media_controls_wiring(std::shared_ptr<framework::desktop::MediaControls> controls);

}  // namespace tolvex::media_keys
