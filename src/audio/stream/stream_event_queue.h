#pragma once
// StreamEventQueue: the events of one load of a stream player, in order, for the one task that reads
// them. take() hands out the oldest event or, when there is none, keeps the reader's waker and wakes
// it at the next push. `closed` is the last event: nothing is queued after it, and once it has been
// taken every later take() answers `closed` again, so a reader can never wait for nothing.
// Engine thread only.

#include "audio/stream/stream_event.h"
#include "framework/tasks/wake.h"

#include <deque>
#include <optional>

namespace tolvex::audio {

class StreamEventQueue {
public:
    // Appends `event` and wakes the waiting reader. Ignored once `closed` was pushed.
    void push(StreamEvent event);
    // Pushes `closed` unless it was pushed already.
    void close();
    bool is_closed() const { return m_closed; }

    // The oldest event; or none, keeping `waker` (in place of an earlier one) for the next push.
    [[nodiscard]] std::optional<StreamEvent> take(const framework::tasks::Waker& waker);
    std::size_t size() const { return m_events.size(); }

private:
    std::deque<StreamEvent> m_events;
    framework::tasks::Waker m_waker;
    bool m_closed = false;        // `closed` was pushed
    bool m_closed_taken = false;  // ... and handed out
};

}  // namespace tolvex::audio
