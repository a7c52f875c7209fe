#pragma once
// AudioShared: everything the native engine's threads share for one opened local item: the caller
// (the playback session on the engine thread), the decode thread "tolvex-decode", the output thread
// "tolvex-output", SDL's device callback, and the writers of the mix and of the deck parameters.
// Shared by reference count; each field says who writes it and which lock or atomic guards it.
// Atomics are relaxed where only their own value matters (flags, counts for display); acquire and
// release pair where a value publishes other data, and each access names the access it pairs with.
//
// Invariants:
//  1. The device callback never waits: it touches the settings, deck and seek locks only through
//     try_lock, the ring and the tap are lock-free, and everything else is an atomic.
//  2. source_rate is stored last of the format fields (release), after the ring has its room: a
//     non-zero source_rate read with acquire means the ring is allocated and the format fields are final.
//  3. consumed_frames has one writer, the device callback: it adds the frames it took, and when it
//     applies the decoder's flush after a seek it stores the position the flush names.
//  4. The end is declared only by the device callback, only while playing, with the decoder finished,
//     the ring empty, no seek pending and no seek being carried out (seek_in_progress), all checked
//     under the seek lock, the seek first; so a seek asked at any moment keeps or undoes the end.
//  5. An error text, once written, stays (a later failure replaces it); the engine never clears it.
//  6. Lock order: the process-wide engine slot's lock comes before any lock here; no thread holds two
//     locks of this record at once.
//  7. From the moment a seek is asked until the output has applied the flush that carries it out (or
//     the decoder gave up on it), seeks_landed < seek_counter, and position_ms() reports the seek's
//     target: the caller never reads the old position back after asking for a new one.
//
// States of one item, and who moves it:
//   opening      -> waiting for rate: decode_loop publishes the format (or writes an error: failed)
//   waiting      -> playing:          open_output_device opens the stream (or writes an error: failed)
//   playing      <-> paused:          NativeEngine::play() / pause() switch play_flag
//   playing      -> finished:         decode_loop sets finished_flag at the end of the file
//   finished     -> ended:            the device callback's end check sets ended_flag, clears play_flag
//   any          -> playing/paused:   NativeEngine::seek_to() (clears ended_flag; the decoder clears
//                                     finished_flag once it has seeked)
//   any          -> stopped:          NativeEngine::stop() sets stop_flag and joins both threads

#include "audio/dsp/audio_tap.h"
#include "audio/dsp/mix_settings.h"
#include "audio/dsp/sample_ring.h"
#include "audio/native/engine_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace tolvex::audio {

inline constexpr const char* AUDIO_LOG_TARGET = "kyv_app_tolvex::audio::native";

struct AudioShared {
    AudioShared(const AudioSettings& initial_settings, const DeckParams& initial_deck, EngineEventSink sink);
    AudioShared(const AudioShared&) = delete;
    AudioShared& operator=(const AudioShared&) = delete;

    // --- Error: written by the decode or output thread (or the starter of a thread that failed),
    // read by the caller. Posting also sends the failed event.
    void post_error(AudioError error);
    std::optional<AudioError> error() const;
    // Pairs with the release in post_error(): when it is true, error() has the error.
    bool has_error() const { return has_error_flag.load(std::memory_order_acquire); }

    // --- Events: the caller's sink, fixed at creation.
    void emit_event(const EngineEvent& event) const;

    // --- Sleeping threads wake at once when the engine is stopped.
    // Sleeps up to `duration`; returns false when the stop flag is set.
    bool sleep_unless_stopped(std::chrono::milliseconds duration);
    void request_stop();

    // Position of the playhead in ms: (consumed - backward offset) x 1000 / rate, 0 until the rate is known;
    // the target while a seek is under way (invariant 7).
    std::uint64_t position_ms() const;
    // Asks for a seek (the caller's side of NativeEngine::seek_to and of opening at a position).
    void request_seek(std::uint64_t position_ms);

    mutable std::mutex error_lock;
    std::optional<AudioError> first_error;    // guarded by error_lock
    std::atomic<bool> has_error_flag{false};  // release after the error; acquire in has_error()

    // Deck: written by push_deck_params (lock, write, unlock, then bump the generation); read by the
    // callback when the generation moved. The generation is relaxed: the values travel under the lock,
    // and a newer count seen before a try_lock means the writer's unlock came before it.
    std::mutex deck_lock;
    DeckParams deck;  // guarded by deck_lock
    std::atomic<std::uint64_t> deck_generation{1};

    // Sample ring: the decode thread produces, the device callback consumes.
    SampleRing ring;
    std::atomic<std::uint64_t> consumed_frames{0};  // relaxed: a count for the position only

    // Format: written by the decode thread, duration first and source_rate last (invariant 2). The
    // duration and the bit rate are written again whenever the decode corrects the length, and
    // duration_exact once the length is what the decode or a count found (relaxed, all three: values
    // of their own).
    std::atomic<std::uint64_t> duration_ms{0};
    std::atomic<bool> duration_exact{false};
    std::atomic<std::uint32_t> source_kbps{0};
    std::atomic<std::uint32_t> source_channels{0};
    std::atomic<std::uint32_t> source_rate{0};

    // Seek: the caller sets a request; the decode thread takes it and marks the seek in progress
    // until it has flushed the ring or given up; the callback checks both before declaring the end.
    std::mutex seek_lock;
    std::optional<std::uint64_t> seek_request;  // ms, guarded by seek_lock
    std::atomic<bool> seek_in_progress{false};  // set under seek_lock; cleared with release after the seek
    // Seeks asked so far, counted under seek_lock (so the decode thread, taking a request under it, knows
    // its number); the callback reads it relaxed to drop its history, position_ms() with acquire.
    std::atomic<std::uint64_t> seek_counter{0};
    std::atomic<std::uint64_t> seek_target_ms{0};  // the last seek's target, stored before its count
    // The number of the seek whose flush the decoder published last (stored before the flush), and of
    // the last seek that is over for the output: its flush applied by the callback, or given up by the
    // decoder. Relaxed, both: values for the position only.
    std::atomic<std::uint64_t> seek_flushed{0};
    std::atomic<std::uint64_t> seeks_landed{0};

    // Settings (the mix): written by publish_audio_settings, read by the callback like the deck, and
    // the generation likewise relaxed.
    std::mutex settings_lock;
    AudioSettings settings;  // guarded by settings_lock
    std::atomic<std::uint64_t> settings_generation{1};

    // Analysis tap and playhead: written by the callback only.
    AudioTap tap;
    std::atomic<double> backward_offset{0.0};  // relaxed: for the position only

    // The output stream as opened; rate 0 until then. Written by the output thread, the rate last
    // (release), so a non-zero rate read with acquire brings the channels and the kind.
    std::atomic<std::uint32_t> device_rate{0};
    std::atomic<std::uint32_t> device_channels{0};
    std::atomic<DeviceSampleKind> device_kind{DeviceSampleKind::F32};

    // Flags, relaxed but two. finished_flag is set with release after the last push, so the end check,
    // acquiring it, sees every frame in the ring; ended_flag is set with release after the last frame
    // was counted, so whoever acquires it reads the final position.
    std::atomic<bool> play_flag{true};
    std::atomic<bool> finished_flag{false};
    std::atomic<bool> ended_flag{false};
    std::atomic<bool> stop_flag{false};

private:
    EngineEventSink m_sink;
    std::mutex m_wake_lock;
    std::condition_variable m_wake;
};

}  // namespace tolvex::audio
