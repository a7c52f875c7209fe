/*
 * Feeds source frames to an OutputStage through a ring and collects its stereo output, adding up
 * the source frames each call reports as taken. Ring, tap and count live on between renders, so a
 * test can change parameters midway and go on.
 */
#include "audio/dsp/stage_driver.h"

#include <algorithm>

namespace tolvex::audio::testing {

std::vector<StereoFrame> mono_frames(const std::vector<float>& samples) {
    std::vector<StereoFrame> frames;
    frames.reserve(samples.size());
    for (float s : samples)
        frames.push_back({s, s});
    return frames;
}

StageDriver::StageDriver(std::size_t ring_frames) {
    m_ring.allocate(ring_frames);
}

std::size_t StageDriver::feed(const std::vector<StereoFrame>& frames) {
    return m_ring.try_push(frames);
}

std::vector<StereoFrame> StageDriver::render(OutputStage& stage, std::size_t device_frames, bool playing) {
    constexpr std::size_t BUFFER_FRAMES = 256;
    std::vector<float> buffer(BUFFER_FRAMES * 2);
    std::vector<StereoFrame> out;
    out.reserve(device_frames);
    while (out.size() < device_frames) {
        // The last buffer may be shorter: 1000 frames make three of 256 and one of 232.
        const std::size_t frames = std::min(BUFFER_FRAMES, device_frames - out.size());
        m_consumed += stage.render(std::span(buffer.data(), frames * 2), playing, m_ring, m_tap);
        for (std::size_t i = 0; i < frames; ++i)
            out.push_back({buffer[2 * i], buffer[2 * i + 1]});
    }
    return out;
}

}  // namespace tolvex::audio::testing
