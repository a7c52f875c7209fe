#include "audio/stream/stream_load_state.h"

#include "framework/core/engine_thread.h"
#include "framework/tasks/executor.h"

#include <cassert>
#include <utility>

namespace tolvex::audio {

StreamLoadState::StreamLoadState(std::shared_ptr<StreamShared> shared, std::chrono::milliseconds tick_interval)
    : m_shared(std::move(shared)), m_tick_interval(tick_interval) {}

StreamLoadState::~StreamLoadState() {
    close();
}

void StreamLoadState::refuse(StreamError reason) {
    m_events.push(StreamEvent::error(std::move(reason)));
    close();
}

void StreamLoadState::start_ticking() {
    check_invariants();
    schedule_tick();
}

void StreamLoadState::play() {
    check_invariants();
    if (m_events.is_closed() || m_wants_play)
        return;
    m_wants_play = true;
    m_shared->set_playing(true);
    // The output picks up where it stopped; before the first sound tick() reports the start.
    if (m_has_started)
        m_events.push(StreamEvent::started());
}

void StreamLoadState::pause() {
    check_invariants();
    if (m_events.is_closed() || !m_wants_play)
        return;
    m_wants_play = false;
    m_reported_buffering = false;  // buffering is told again after the resume, if it still is
    m_shared->set_playing(false);
    m_events.push(StreamEvent::paused());
}

void StreamLoadState::seek(MediaTime position) {
    check_invariants();
    if (m_events.is_closed() || (m_is_open && !m_is_seekable))
        return;
    // Before the stream is open its kind is unknown: the stream thread drops the seek if it cannot.
    m_shared->request_seek(position.to_ms());
}

void StreamLoadState::set_volume(float volume) {
    if (m_shared)
        m_shared->set_volume(volume);
}

void StreamLoadState::close() {
    if (m_shared)
        m_shared->request_stop();
    if (m_tick_timer) {
        if (auto* executor = framework::tasks::Executor::try_current())
            executor->cancel_call(*m_tick_timer);
        m_tick_timer.reset();
    }
    m_events.close();
}

void StreamLoadState::on_note(WorkerNote note) {
    check_invariants();
    if (m_events.is_closed())
        return;
    switch (note.kind) {
        case WorkerNote::Kind::Opened:
            m_is_open = true;
            m_is_seekable = note.seekable;
            if (note.duration_ms > 0)
                m_duration = MediaTime::from_ms(note.duration_ms);
            m_events.push(StreamEvent::duration_known(m_duration, m_is_seekable));
            break;
        case WorkerNote::Kind::Title:
            m_events.push(StreamEvent::title(std::move(note.text)));
            break;
        case WorkerNote::Kind::Ended:
            report_progress();
            m_events.push(StreamEvent::ended());
            close();
            break;
        case WorkerNote::Kind::Failed:
            m_events.push(StreamEvent::error(StreamError{note.failure, std::move(note.text)}));
            close();
            break;
    }
}

void StreamLoadState::schedule_tick() {
    const std::weak_ptr<StreamLoadState> weak = weak_from_this();
    m_tick_timer = framework::tasks::call_at(framework::tasks::clock().now() + m_tick_interval, [weak] {
        if (auto load = weak.lock()) {
            load->m_tick_timer.reset();
            load->tick();
        }
    });
}

// The periodic look at the output: the start, buffering and the position.
void StreamLoadState::tick() {
    check_invariants();
    if (m_events.is_closed())
        return;
    if (m_is_open && m_wants_play) {
        // Relaxed: the flag's value only.
        const bool buffering = m_shared->buffering.load(std::memory_order_relaxed);
        // Pairs with the release in StreamOutput::open(): a count read after it belongs to the open
        // output, not to one closed before.
        const bool has_sounded = m_shared->source_rate.load(std::memory_order_acquire) != 0 &&
                                 m_shared->consumed_frames.load(std::memory_order_relaxed) > 0;
        if (!m_has_started && has_sounded && !buffering) {
            m_has_started = true;
            m_events.push(StreamEvent::started());
        } else if (m_has_started && buffering != m_reported_buffering) {
            m_reported_buffering = buffering;
            m_events.push(StreamEvent::buffering(buffering));
        }
    }
    if (m_is_open)
        report_progress();
    schedule_tick();
}

// A time update while playing, and while paused only when the position moved (a seek).
void StreamLoadState::report_progress() {
    const std::uint64_t position_ms = m_shared->position_ms();
    const bool is_playing = m_wants_play && m_has_started;
    if (!is_playing && m_reported_position_ms == position_ms)
        return;
    m_reported_position_ms = position_ms;
    m_events.push(StreamEvent::time_update(MediaTime::from_ms(position_ms), m_duration));
}

void StreamLoadState::check_invariants() const {
#ifndef NDEBUG
    framework::core::require_engine_thread();
    assert(m_shared || m_events.is_closed());                          // a refused load is closed at once
    assert(!m_has_started || m_is_open);                               // invariant 3
    assert(!m_events.is_closed() || !m_tick_timer);                    // invariant 2
    assert(!m_reported_buffering || (m_wants_play && m_has_started));  // invariant 4
#endif
}

}  // namespace tolvex::audio
