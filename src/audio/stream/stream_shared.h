#pragma once
// StreamShared: everything one loaded stream shares between the engine thread (commands and the
// reported state), the stream thread "tolvex-stream" (network, demuxing, decoding, the output device)
// and SDL's device callback. Shared by reference count; each field says who writes it. Atomics are
// relaxed where only their own value matters; acquire and release pair where a value publishes others.
//
// Invariants:
//  1. The device callback never waits, allocates or logs: it reads atomics, uses the lock-free ring
//     and its own output stage, and nothing else.
//  2. The ring is (re)allocated, and base_ms and consumed_frames are set together, only while the
//     device is closed or locked (SDL_LockAudioDevice), so the callback never sees half of a change.
//  3. Position = base_ms + consumed_frames x 1000 / source_rate; while a seek is asked and not yet
//     carried out, the asked position stands in for it.
//  4. Once stop_flag is set nothing of the stream makes progress: FFmpeg's interrupt callback answers
//     "stop" to every blocking call and every wait of the stream thread ends at once.
//  5. The worker reports to the engine thread only through `notify`, never by touching the player.

#include "audio/dsp/sample_ring.h"
#include "audio/stream/stream_error.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tolvex::audio {

// What the stream thread tells the engine thread; delivered there in the order sent.
struct WorkerNote {
    enum class Kind : std::uint8_t {
        Opened,  // the stream is open and decodable: `duration` (ms, 0 unknown), `seekable`
        Title,   // `text`: a new stream title, already plain text
        Ended,   // a finite stream has played to its end
        Failed,  // `text` and `failure`: why the stream stopped
    };
    Kind kind = Kind::Opened;
    std::uint64_t duration_ms = 0;
    bool seekable = false;
    std::string text;
    StreamErrorKind failure = StreamErrorKind::Internal;

    static WorkerNote failed(StreamError error) {
        return {Kind::Failed, 0, false, std::move(error.message), error.kind};
    }
};

struct StreamShared {
    using Notify = std::function<void(WorkerNote)>;
    StreamShared(float volume, float rate);
    // Before the stream thread starts: where its notes go.
    void set_notify(Notify notify) { m_notify = std::move(notify); }
    StreamShared(const StreamShared&) = delete;
    StreamShared& operator=(const StreamShared&) = delete;

    // --- Stop: set by the engine thread (unload) or at exit; read everywhere.
    void request_stop();
    // Relaxed: a flag whose value is all it says; the thread's work is handed over by its join.
    bool is_stopped() const { return stop_flag.load(std::memory_order_relaxed); }
    // Stream thread: sleeps up to `duration`; false when stopped.
    bool sleep_unless_stopped(std::chrono::milliseconds duration);

    // --- Commands: written by the engine thread.
    // Relaxed: a flag whose value is all it says; the callback reads it once a buffer.
    void set_playing(bool playing) { play_flag.store(playing, std::memory_order_relaxed); }
    void set_volume(float volume);
    void request_seek(std::uint64_t position_ms);
    // Stream thread: the newest asked seek, taken out; none when there is none.
    std::optional<std::uint64_t> take_seek();
    // Stream thread: the seek taken last has been carried out (or given up); the position stops
    // standing in for it unless a newer one was asked meanwhile.
    void finish_seek();

    // --- Reports to the engine thread (through the loop in FfmpegStreamPlayer).
    void send(WorkerNote note) const;
    // Any thread: the position in ms (invariant 3).
    std::uint64_t position_ms() const;

    std::atomic<bool> stop_flag{false};
    std::atomic<bool> play_flag{false};
    const float rate;

    // Volume: the callback re-reads it when the generation moved (release after the volume; acquire).
    std::atomic<float> volume;
    std::atomic<std::uint64_t> volume_generation{1};

    // Seek: the engine thread asks, the stream thread takes and carries it out.
    std::mutex seek_lock;
    std::optional<std::uint64_t> seek_request;  // guarded by seek_lock
    std::atomic<bool> seek_pending{false};      // written under seek_lock, with release: see position_ms()
    std::atomic<std::uint64_t> seek_target_ms{0};

    // Output: the stream thread produces into the ring; the callback consumes it and counts.
    tolvex::audio::SampleRing ring;
    // The rate of the open output, 0 while none is open; stored with release after the count was set
    // for it, so a reader that acquires it reads a base and a count that belong to it.
    std::atomic<std::uint32_t> source_rate{0};
    std::atomic<std::uint64_t> base_ms{0};          // relaxed: published by source_rate or the device lock
    std::atomic<std::uint64_t> consumed_frames{0};  // relaxed: likewise
    std::atomic<bool> buffering{true};  // relaxed; callback: waiting for the ring to fill before it plays on
    // Stream thread: the input has ended; play out what is left. Set with release after the last
    // push, so the callback, acquiring it, knows the ring holds everything.
    std::atomic<bool> finished{false};

private:
    Notify m_notify;
    std::mutex m_wake_lock;
    std::condition_variable m_wake;
};

}  // namespace tolvex::audio
