#pragma once
// AudioTap: the newest 1024 samples that went to the device, (L + R) / 2 of the final values, for the
// visualisers. The writer never waits for a reader: samples are relaxed atomics and the write position
// is published once per device buffer, so a reader may see a buffer half old and half new, which a
// picture of the sound does not mind.
// Writer: the output stage on the device's thread. Readers: any thread (the engine thread in practice).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvex::audio {

inline constexpr std::size_t AUDIO_TAP_SIZE = 1024;

class AudioTap {
public:
    AudioTap();
    AudioTap(const AudioTap&) = delete;
    AudioTap& operator=(const AudioTap&) = delete;

    // Writer side: a cursor kept by the output stage for one device buffer.
    class Writer {
    public:
        // Relaxed: the writer reads back its own position.
        explicit Writer(AudioTap& tap) : m_tap(tap), m_position(tap.m_write_position.load(std::memory_order_relaxed)) {}
        ~Writer() {
            // Pairs with the acquire in snapshot(): the samples are stored before the position moves.
            m_tap.m_write_position.store(m_position, std::memory_order_release);
        }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void write(float sample) {
            // Relaxed: published by the position's release in the destructor.
            m_tap.m_samples[m_position].store(sample, std::memory_order_relaxed);
            m_position = (m_position + 1) % AUDIO_TAP_SIZE;
        }

    private:
        AudioTap& m_tap;
        std::uint32_t m_position;
    };

    // The samples in time order, oldest first: from the write position to the end, then from the
    // start up to the write position.
    [[nodiscard]] std::vector<float> snapshot() const;

    // Pairs with the release in Writer's destructor, as snapshot() does.
    std::uint32_t write_position() const { return m_write_position.load(std::memory_order_acquire); }

private:
    std::array<std::atomic<float>, AUDIO_TAP_SIZE> m_samples;
    std::atomic<std::uint32_t> m_write_position{0};
};

}  // namespace tolvex::audio
