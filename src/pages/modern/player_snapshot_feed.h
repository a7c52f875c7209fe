#pragma once
// The player as a modern skin's scripts see it: a PlayerSnapshot built from the player and the settings in
// the integer ranges skins expect (volume x 255, balance x 127, equalizer dB / 12 x 127 clamped to
// -127..127, each rounded half away from zero), and the feed that hands a new snapshot to the engine
// whenever one of those values changes. A feed run that finds the engine busy drops its snapshot: the
// next change sends a whole new one, and the engine compares with the last it received.
// Engine thread only; the readers stop with their store's message before the root made it.

#include "framework/reactive/effect.h"
#include "wal/engine/core/player_snapshot.h"

#include <cstdint>
#include <string>

namespace tolvex::pages::modern {

// round(value x scale), halves away from zero, saturated to 32 bits; NaN gives 0.
[[nodiscard]] std::int32_t skin_level(float value, float scale);
// round(dB / 12 x 127), clamped to -127..127.
[[nodiscard]] std::int32_t skin_eq_level(float gain_db);
// A 64-bit count (milliseconds, hertz, a place in the queue) as a snapshot's signed 32-bit field, saturated.
[[nodiscard]] std::int32_t skin_milliseconds(std::uint64_t ms);
// The song information line of a natively decoded item: "320kbps 48khz stereo" (no bit rate part when it
// is unknown; one channel is "mono").
[[nodiscard]] std::string stream_info_text(std::uint32_t kbps, std::uint32_t sample_rate, std::uint32_t channels);

// Reads (subscribing the running computation) the current track, the equalizer, the stream format, the
// queue's current index and length, the status, position and duration, the volume, balance, shuffle and
// repeat.
[[nodiscard]] wal::engine::PlayerSnapshot build_player_snapshot();

// The feed: an effect under the current owner that runs at once and after every change it read.
framework::reactive::Effect start_player_events_feed();

}  // namespace tolvex::pages::modern
