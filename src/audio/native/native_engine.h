#pragma once
// NativeEngine: one local audio file being played: its shared state, its decode thread "tolvex-decode"
// and its output thread "tolvex-output". The caller sends play, pause and seek, reads a snapshot of
// the state at any time, and receives events through the sink it gave; stop() sets the stop flag,
// wakes both threads and joins them, so nothing of the item runs once it returns.
// Made, commanded and stopped by one owner thread (the playback session's); state() from any thread.

#include "audio/dsp/mix_settings.h"
#include "audio/native/engine_types.h"

#include <memory>
#include <string>
#include <thread>

namespace tolvex::audio {

struct AudioShared;

struct EngineOptions {
    EngineEventSink on_event;  // optional
    DeviceRequest device;      // what to ask the output device for; the default suits playback
    // Where playback starts, in ms: the decoder seeks there before it decodes anything, so no sound of
    // the item's beginning is heard (a kept position after a restart). 0 is the beginning.
    std::uint64_t start_ms = 0;
};

class NativeEngine {
public:
    // Builds the shared state with `settings` and `deck` (generations 1) and starts the decode thread,
    // then the output thread. Never fails: a thread that cannot start becomes the engine's error text
    // ("cannot start thread tolvex-decode: ...") and a failed event.
    [[nodiscard]] static std::shared_ptr<NativeEngine> start(std::string path, const AudioSettings& settings,
                                                             const DeckParams& deck, EngineOptions options = {});

    // Stops and joins.
    ~NativeEngine();
    NativeEngine(const NativeEngine&) = delete;
    NativeEngine& operator=(const NativeEngine&) = delete;

    void play();
    void pause();
    // Asks the decoder to seek; clears the end, so a seek made at the very end keeps the item.
    void seek_to(std::uint64_t position_ms);

    // Sets the stop flag, wakes both threads and joins them (they end within a few ms; the output
    // thread closes the device first). Idempotent. Must not be called from the event sink.
    void stop();
    bool is_stopped() const;

    [[nodiscard]] EngineState state() const;

    // The shared state, for the process-wide writers of the mix and the deck and for the analysis.
    const std::shared_ptr<AudioShared>& shared() const { return m_shared; }

private:
    explicit NativeEngine(std::shared_ptr<AudioShared> shared);
    void check_invariants() const;

    std::shared_ptr<AudioShared> m_shared;
    std::thread m_decode_thread;
    std::thread m_output_thread;
};

}  // namespace tolvex::audio
