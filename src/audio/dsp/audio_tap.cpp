#include "audio/dsp/audio_tap.h"

namespace tolvex::audio {

AudioTap::AudioTap() {
    // Relaxed: the tap is not shared yet.
    for (auto& sample : m_samples)
        sample.store(0.0f, std::memory_order_relaxed);
}

std::vector<float> AudioTap::snapshot() const {
    std::vector<float> out;
    out.reserve(AUDIO_TAP_SIZE);
    // Pairs with the release in Writer's destructor: the buffer's samples are stored before it moves.
    const std::uint32_t start = m_write_position.load(std::memory_order_acquire);
    // Relaxed: a sample being overwritten meanwhile is fine for a picture of the sound.
    for (std::size_t i = 0; i < AUDIO_TAP_SIZE; ++i)
        out.push_back(m_samples[(start + i) % AUDIO_TAP_SIZE].load(std::memory_order_relaxed));
    return out;
}

}  // namespace tolvex::audio
