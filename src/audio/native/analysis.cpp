/*
 * Takes a fresh snapshot of the registered engine's tap on each call and passes it to the spectrum
 * functions.
 */
#include "audio/native/analysis.h"

#include "audio/dsp/spectrum.h"
#include "audio/native/audio_shared.h"
#include "audio/native/engine_slot.h"

namespace tolvex::audio {

std::vector<float> read_audio_tap() {
    // This shared pointer keeps the engine and its tap alive until the snapshot is copied out.
    const std::shared_ptr<NativeEngine> engine = registered_native_engine();
    if (!engine)
        return std::vector<float>(AUDIO_TAP_SIZE, 0.0f);
    return engine->shared()->tap.snapshot();
}

std::vector<float> spectrum_bands(std::size_t count) {
    return spectrum_of(read_audio_tap(), count);
}

std::vector<float> waveform_points(std::size_t count) {
    return waveform_of(read_audio_tap(), count);
}

}  // namespace tolvex::audio
