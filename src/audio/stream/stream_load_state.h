#pragma once
// StreamLoadState: the engine thread's side of one load of the FFmpeg stream player. It turns the
// commands into the shared state's flags, the stream thread's notes and a periodic look at the shared
// state into the ordered StreamEvents of that load.
//
// Invariants:
//  1. Every event is pushed on the engine thread, so they come out in the order they were decided.
//  2. Nothing is pushed after `closed`; when the load closes, the stream thread is told to stop and
//     the periodic look ends.
//  3. `started` is pushed only while playback is wanted, and the first time only once the output has
//     really played (frames consumed, not buffering); after that at each resume.
//  4. `buffering` is pushed only on a change and only while playback is wanted and has started.
//
// States, and who moves the load:
//   opening  -> open:    on_note(opened) pushes `duration_known`
//   opening  -> closed:  on_note(failed) pushes `error`, `closed`; refused() does the same at once
//   open     -> closed:  on_note(ended) pushes `ended`, `closed`; on_note(failed) `error`, `closed`
//   any      -> closed:  close() (unload or a new load) pushes `closed`
//   open:    play(), pause(), seek(), set_volume() change flags; tick() pushes started, buffering and
//            time updates
// Engine thread only.

#include "audio/stream/media_time.h"
#include "audio/stream/stream_event_queue.h"
#include "audio/stream/stream_shared.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/task_context.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tolvex::audio {

class StreamLoadState : public std::enable_shared_from_this<StreamLoadState> {
public:
    StreamLoadState(std::shared_ptr<StreamShared> shared, std::chrono::milliseconds tick_interval);
    ~StreamLoadState();

    // A load that never started a thread: `error` with `reason`, then `closed`.
    void refuse(StreamError reason);
    // Starts the periodic look; call once the stream thread runs.
    void start_ticking();

    void play();
    void pause();
    void seek(MediaTime position);
    void set_volume(float volume);
    // Stops the stream and closes the events (nothing happens when closed already).
    void close();

    void on_note(WorkerNote note);
    StreamEventQueue& events() { return m_events; }

private:
    void tick();
    void schedule_tick();
    void report_progress();
    void check_invariants() const;

    std::shared_ptr<StreamShared> m_shared;  // none for a refused load
    std::chrono::milliseconds m_tick_interval;
    StreamEventQueue m_events;
    std::optional<framework::tasks::TimerId> m_tick_timer;
    std::optional<MediaTime> m_duration;
    bool m_is_open = false;
    bool m_is_seekable = false;
    bool m_wants_play = false;
    bool m_has_started = false;
    bool m_reported_buffering = false;
    std::optional<std::uint64_t> m_reported_position_ms;
};

}  // namespace tolvex::audio
