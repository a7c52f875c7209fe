#pragma once
// The command line of tolvex-play: which file, where to start, and the mix and deck to play it with.
// Parsed once on the main thread.

#include "audio/dsp/mix_settings.h"
#include "audio/native/engine_types.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::play {

inline constexpr const char* USAGE =
    "usage: tolvex-play [--seek MS] [--volume V] [--balance B] [--eq PREAMP,B1,...,B10] [--rate R]\n"
    "                   [--device-rate HZ] [--s16] FILE\n";

struct PlayOptions {
    std::string path;
    std::optional<std::uint64_t> seek_ms;
    audio::AudioSettings settings;
    audio::DeckParams deck;
    audio::DeviceRequest device;
};

// The error is a line for standard error.
[[nodiscard]] std::expected<PlayOptions, std::string> parse_play_options(const std::vector<std::string>& arguments);

}  // namespace tolvex::play
