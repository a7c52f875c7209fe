#include "audio/dsp/audio_tap.h"

namespace tolvex::audio {

AudioTap::AudioTap() {
    for (auto& sample : m_samples)
        sample.store(0.0f, std::memory_order_relaxed);
}

std::vector<float> AudioTap::snapshot() const {
    std::vector<float> out;
    out.reserve(AUDIO_TAP_SIZE);
    const std::uint32_t start = m_write_position.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < AUDIO_TAP_SIZE; ++i)
        out.push_back(m_samples[(start + i) % AUDIO_TAP_SIZE].load(std::memory_order_relaxed));
    return out;
}

}  // namespace tolvex::audio
