#pragma once
// StereoFrame: one left and one right sample, the unit that the decoder hands to the output stage.
// Every stage between the decoder and the device works on stereo; the device mapping comes last.
// A plain value; any thread.

namespace tolvex::audio {

struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;

    bool operator==(const StereoFrame&) const = default;
};

}  // namespace tolvex::audio
