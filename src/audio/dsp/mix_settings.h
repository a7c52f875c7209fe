#pragma once
// The values the rest of the program hands to the audio engine: volume, balance and equalizer
// (AudioSettings, also called the mix) and the DJ deck's rate, filter and echo (DeckParams).
// Plain values, copied across threads under the owner's lock; no behaviour of their own.

#include <array>
#include <cstddef>

namespace tolvex::audio {

inline constexpr std::size_t EQ_BAND_COUNT = 10;

// The equalizer part of the user's settings. The engine reads `bands`, `preamp` and `enabled`;
// `auto_eq` (the per-track automatic equalizer) is carried for the settings' owner and not read here.
struct Eq {
    std::array<float, EQ_BAND_COUNT> bands{};  // dB, band 0 the lowest frequency
    float preamp = 0.0f;                       // dB
    bool enabled = true;
    bool auto_eq = false;

    bool operator==(const Eq&) const = default;
};

// What the output stage applies besides the deck: volume 0..1, balance -1 (left) .. 1 (right).
struct AudioSettings {
    float volume = 0.8f;
    float balance = 0.0f;
    Eq eq;

    bool operator==(const AudioSettings&) const = default;
};

// The root's name for the same record when it hands the settings over.
using MixSettings = AudioSettings;

// The DJ deck's hand-over: rate 1 normal speed, 0 standing still, negative backwards; filter 0 open,
// negative closes a low-pass, positive opens a high-pass; echo 0 dry. The defaults play unchanged.
struct DeckParams {
    float rate = 1.0f;
    float filter = 0.0f;
    float echo = 0.0f;

    bool operator==(const DeckParams&) const = default;
};

}  // namespace tolvex::audio
