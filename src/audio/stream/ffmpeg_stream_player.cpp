/*
 * Plays one network stream at a time by tying a load state on the engine thread to a worker on a
 * stream thread. load() closes the previous load, checks the address, wires the worker's notes to
 * the new state and then starts the thread; the other commands are passed on to the current state.
 */
#include "audio/stream/ffmpeg_stream_player.h"

#include "audio/stream/stream_address.h"
#include "audio/stream/stream_load_state.h"
#include "audio/stream/stream_shared.h"
#include "audio/stream/stream_thread_yard.h"
#include "audio/stream/stream_worker.h"
#include "framework/core/engine_thread.h"
#include "framework/tasks/executor.h"

#include <utility>

namespace tolvex::audio {

FfmpegStreamPlayer::FfmpegStreamPlayer(FfmpegStreamOptions options) : m_options(options) {}

FfmpegStreamPlayer::~FfmpegStreamPlayer() {
    unload();
}

void FfmpegStreamPlayer::load(StreamLoad request) {
    framework::core::require_engine_thread();
    unload();

    // 1. The address, before anything of FFmpeg sees it.
    auto address = check_stream_address(request.address);
    if (!address) {
        // No thread will run, so there is no shared state to give; the load exists to carry the
        // refusal to take_event().
        m_load = std::make_shared<StreamLoadState>(nullptr, m_options.time_update_interval);
        m_load->refuse(std::move(address.error()));
        return;
    }

    // 2. The shared state, whose notes find this load on the engine thread while it lives.
    auto shared = std::make_shared<StreamShared>(request.volume, request.rate);
    auto load = std::make_shared<StreamLoadState>(shared, m_options.time_update_interval);
    // The weak pointer keeps a replaced load from being held alive by its old thread. It is locked
    // inside the posted task, so a late note for a load that is gone is dropped.
    shared->set_notify([weak = std::weak_ptr<StreamLoadState>(load)](WorkerNote note) {
        framework::tasks::post_to_engine([weak, note = std::move(note)]() mutable {
            if (auto target = weak.lock())
                target->on_note(std::move(note));
        });
    });
    m_load = load;

    // 3. The stream thread.
    const StreamTimeouts timeouts = m_options.timeouts;
    auto body = [shared, target = std::move(*address), timeouts] { run_stream_worker(target, shared, timeouts); };
    const bool started = start_stream_thread("tolvex-stream", std::move(body), [shared] { shared->request_stop(); });
    if (!started) {
        m_load->refuse(StreamError{StreamErrorKind::Internal, NO_STREAM_THREAD_TEXT});
        return;
    }
    m_load->start_ticking();
}

void FfmpegStreamPlayer::play() {
    if (m_load)
        m_load->play();
}

void FfmpegStreamPlayer::pause() {
    if (m_load)
        m_load->pause();
}

void FfmpegStreamPlayer::seek(MediaTime position) {
    if (m_load)
        m_load->seek(position);
}

// Before the first load this is dropped, not remembered: a load starts with the volume in its own
// request.
void FfmpegStreamPlayer::set_volume(float volume) {
    if (m_load)
        m_load->set_volume(volume);
}

// m_load stays set after closing, so take_event() goes on reading that load's queue until the next
// load() replaces it.
void FfmpegStreamPlayer::unload() {
    if (m_load)
        m_load->close();
}

std::optional<StreamEvent> FfmpegStreamPlayer::take_event(const framework::tasks::Waker& waker) {
    framework::core::require_engine_thread();
    if (!m_load)
        return std::nullopt;
    return m_load->events().take(waker);
}

}  // namespace tolvex::audio
