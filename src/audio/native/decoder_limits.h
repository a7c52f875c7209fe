#pragma once
// Caps on what a hostile file or stream can make a decoder take on: the rate, the samples of one
// decoded buffer and the bytes of one compressed packet. Constants only.

#include <cstdint>

namespace tolvex::audio {

inline constexpr std::uint32_t DECODER_MAX_SAMPLE_RATE = 768000;   // Hz
inline constexpr int DECODER_MAX_FRAME_SAMPLES = 1 << 20;          // samples per decoded buffer
inline constexpr int DECODER_MAX_PACKET_BYTES = 16 * 1024 * 1024;  // one compressed packet

}  // namespace tolvex::audio
