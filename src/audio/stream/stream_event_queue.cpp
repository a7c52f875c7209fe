/*
 * Passes events from push() to take() through a deque, with one kept waker between them. m_closed
 * stops further pushes, while m_closed_taken lets take() answer with nothing queued. There is no
 * lock: both calls require the engine thread instead.
 */
#include "audio/stream/stream_event_queue.h"

#include "framework/core/engine_thread.h"

#include <utility>

namespace tolvex::audio {

void StreamEventQueue::push(StreamEvent event) {
    framework::core::require_engine_thread();
    if (m_closed)
        return;
    m_closed = event.kind == StreamEventKind::Closed;
    m_events.push_back(std::move(event));
    // The waker is kept until replaced: waking a wait that has already ended does nothing.
    m_waker.wake();
}

void StreamEventQueue::close() {
    if (!m_closed)
        push(StreamEvent::closed());
}

std::optional<StreamEvent> StreamEventQueue::take(const framework::tasks::Waker& waker) {
    framework::core::require_engine_thread();
    if (!m_events.empty()) {
        StreamEvent event = std::move(m_events.front());
        m_events.pop_front();
        if (event.kind == StreamEventKind::Closed)
            m_closed_taken = true;
        return event;
    }
    // Looked at after the queue, so events pushed before `closed` are handed out first.
    if (m_closed_taken)
        return StreamEvent::closed();
    m_waker = waker;
    return std::nullopt;
}

}  // namespace tolvex::audio
