#pragma once
// Drives an OutputStage without a device, the way the callback does: frames go into a sample ring,
// device buffers come out. Test thread only.

#include "audio/dsp/output_stage.h"

#include <vector>

namespace tolvex::audio::testing {

std::vector<StereoFrame> mono_frames(const std::vector<float>& samples);

class StageDriver {
public:
    // A ring with room for `ring_frames` frames.
    explicit StageDriver(std::size_t ring_frames);

    // Appends source frames; returns how many fitted.
    std::size_t feed(const std::vector<StereoFrame>& frames);

    // Renders `device_frames` frames in buffers of 256 frames (stereo f32) and returns them.
    std::vector<StereoFrame> render(OutputStage& stage, std::size_t device_frames, bool playing = true);

    SampleRing& ring() { return m_ring; }
    AudioTap& tap() { return m_tap; }
    std::uint64_t consumed() const { return m_consumed; }

private:
    SampleRing m_ring;
    AudioTap m_tap;
    std::uint64_t m_consumed = 0;
};

}  // namespace tolvex::audio::testing
