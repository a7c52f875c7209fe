/*
 * Reads the player and the settings into one snapshot and passes it to the engine from a reactive
 * effect. The reads are made in the effect's tracked part and so decide what wakes it; the
 * dispatch and the page update step run untracked, so signals they read do not. Floating-point
 * values pass through a saturating conversion, because casting an out-of-range double to an
 * integer is undefined in C++.
 */
#include "pages/modern/player_snapshot_feed.h"

#include "framework/reactive/batch.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/page_update.h"
#include "player/store/player_readers.h"
#include "settings/settings_writers.h"
#include "wal/engine/skin_objects/player_events.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::pages::modern {

namespace {

// NaN is tested first because it fails both comparisons below and would reach the cast. Both
// 32-bit limits are exact as doubles, so nothing out of range slips past them.
std::int32_t saturate(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

}  // namespace

// A volume of 0.5 gives 127.5 and so 128; a balance of -0.5 gives -63.5 and so -64.
std::int32_t skin_level(float value, float scale) {
    return saturate(std::round(double(value * scale)));
}

// 6 dB gives 63.5 and so 64; 15 dB gives 158.75, rounds to 159 and is clamped to 127. A NaN gain
// is already 0 when it reaches the clamp.
std::int32_t skin_eq_level(float gain_db) {
    return std::clamp(saturate(std::round(double(gain_db / 12.0f * 127.0f))), -127, 127);
}

// The division drops the fraction, so 44100 Hz reads "44khz". A channel count other than 1, zero
// included, reads "stereo".
std::string stream_info_text(std::uint32_t kbps, std::uint32_t sample_rate, std::uint32_t channels) {
    std::string text;
    if (kbps > 0)
        text = std::to_string(kbps) + "kbps ";
    text += std::to_string(sample_rate / 1000) + "khz ";
    text += channels == 1 ? "mono" : "stereo";
    return text;
}

// The minimum is taken in 64 bits before narrowing, so a huge count gives 2147483647 and not a
// negative number.
std::int32_t skin_milliseconds(std::uint64_t ms) {
    return std::int32_t(std::min<std::uint64_t>(ms, std::uint64_t(std::numeric_limits<std::int32_t>::max())));
}

// All readers are called before the first branch, so the effect subscribes to each of them
// whichever path follows. A reader moved into a branch would miss changes while that branch is not
// taken.
wal::engine::PlayerSnapshot build_player_snapshot() {
    wal::engine::PlayerSnapshot snapshot;
    const auto track = player::current_track();
    const settings::Eq eq = settings::read_eq_setting();
    const player::StreamInfo stream = player::read_stream_info();
    const player::PlaybackStatus status = player::read_playback_status();
    const std::uint64_t position = player::read_position_ms();
    const auto duration = player::read_duration_ms();
    const float volume = player::read_volume();
    const float balance = settings::read_balance_setting();
    const bool shuffle = settings::read_shuffle_setting();
    const settings::Repeat repeat = settings::read_repeat_setting();

    const auto index = player::read_current_queue_index();
    const std::size_t length = player::queue_len();

    if (track) {
        snapshot.title = track->title;
        snapshot.artist = track->artist;
        snapshot.album = track->album;
        snapshot.locator = track->locator;
        snapshot.info = track->source;
    }
    // What the program's own engine decodes: the file's own rate, bit rate and channels.
    if (stream.known) {
        // Replaces the source text taken from the track above, so this block has to come after it.
        snapshot.info = stream_info_text(stream.kbps, stream.sample_rate, stream.channels);
        snapshot.sample_rate = skin_milliseconds(stream.sample_rate);
        snapshot.bitrate = skin_milliseconds(stream.kbps);
    }
    // An index at or past the end counts as no current entry: index 3 in a queue of 3 gives -1.
    snapshot.playlist_index = index && *index < length ? skin_milliseconds(*index) : -1;
    snapshot.playlist_length = skin_milliseconds(length);
    for (std::size_t band = 0; band < snapshot.eq_bands.size() && band < eq.bands.size(); ++band)
        snapshot.eq_bands[band] = skin_eq_level(eq.bands[band]);
    switch (status) {
        case player::PlaybackStatus::Playing:
            snapshot.status = 1;
            break;
        case player::PlaybackStatus::Paused:
            snapshot.status = -1;
            break;
        case player::PlaybackStatus::Stopped:
        // Loading shares 0 with Stopped; the snapshot has no separate value for it.
        case player::PlaybackStatus::Loading:
            snapshot.status = 0;
            break;
    }
    snapshot.position_ms = skin_milliseconds(position);
    snapshot.length_ms = duration ? skin_milliseconds(*duration) : 0;
    snapshot.volume = skin_level(volume, 255.0f);
    snapshot.pan = skin_level(balance, 127.0f);
    snapshot.eq_preamp = skin_eq_level(eq.preamp);
    switch (repeat) {
        case settings::Repeat::Off:
            snapshot.repeat = 0;
            break;
        case settings::Repeat::All:
            snapshot.repeat = 1;
            break;
        case settings::Repeat::One:
            snapshot.repeat = -1;
            break;
    }
    snapshot.eq_on = eq.enabled;
    snapshot.shuffle = shuffle;
    return snapshot;
}

framework::reactive::Effect start_player_events_feed() {
    return framework::reactive::create_effect([] {
        wal::engine::PlayerSnapshot snapshot = build_player_snapshot();
        framework::reactive::untrack([&] {
            (void)with_host_state([&](ModernHostState& state) {
                wal::engine::dispatch_player_events(state.engine, std::move(snapshot));
            });
            // Called after the borrow above has ended, because the step borrows the host state
            // itself and does nothing while it is in use.
            modern_page_wiring();
        });
    });
}

}  // namespace tolvex::pages::modern
