#include "audio/native/native_engine.h"

#include "audio/native/audio_shared.h"
#include "audio/native/decode_loop.h"
#include "audio/native/output_device.h"
#include "framework/core/fatal.h"

#include <cassert>
#include <pthread.h>
#include <system_error>

namespace tolvex::audio {

namespace {

constexpr const char* DECODE_THREAD_NAME = "tolvex-decode";
constexpr const char* OUTPUT_THREAD_NAME = "tolvex-output";

void name_this_thread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

}  // namespace

NativeEngine::NativeEngine(std::shared_ptr<AudioShared> shared) : m_shared(std::move(shared)) {}

std::shared_ptr<NativeEngine> NativeEngine::start(std::string path, const AudioSettings& settings,
                                                  const DeckParams& deck, EngineOptions options) {
    auto shared = std::make_shared<AudioShared>(settings, deck, std::move(options.on_event));
    // Asked before the decode thread starts, so it is the first thing that thread does: nothing of the
    // item's beginning reaches the ring, and the position reads the start from the first look.
    if (options.start_ms > 0)
        shared->request_seek(options.start_ms);
    std::shared_ptr<NativeEngine> engine(new NativeEngine(shared));
    try {
        engine->m_decode_thread = std::thread([shared, path = std::move(path)] {
            name_this_thread(DECODE_THREAD_NAME);
            decode_loop(path, shared);
        });
    } catch (const std::system_error& error) {
        // Relaxed: no decode thread, so nothing was pushed to publish.
        shared->finished_flag.store(true, std::memory_order_relaxed);
        shared->post_error(AudioError{AudioErrorKind::Internal,
                                      std::string("cannot start thread ") + DECODE_THREAD_NAME + ": " + error.what()});
    }
    try {
        engine->m_output_thread = std::thread([shared, request = options.device] {
            name_this_thread(OUTPUT_THREAD_NAME);
            open_output_device(shared, request);
        });
    } catch (const std::system_error& error) {
        shared->post_error(AudioError{AudioErrorKind::Internal,
                                      std::string("cannot start thread ") + OUTPUT_THREAD_NAME + ": " + error.what()});
    }
    return engine;
}

NativeEngine::~NativeEngine() {
    stop();
}

void NativeEngine::play() {
    check_invariants();
    // Relaxed: a flag whose value is all it says; the callback reads it once a buffer.
    m_shared->play_flag.store(true, std::memory_order_relaxed);
}

void NativeEngine::pause() {
    check_invariants();
    // Relaxed, as in play().
    m_shared->play_flag.store(false, std::memory_order_relaxed);
}

void NativeEngine::seek_to(std::uint64_t position_ms) {
    check_invariants();
    m_shared->request_seek(position_ms);
}

void NativeEngine::stop() {
    const auto self = std::this_thread::get_id();
    if ((m_decode_thread.joinable() && m_decode_thread.get_id() == self) ||
        (m_output_thread.joinable() && m_output_thread.get_id() == self))
        framework::core::fatal("audio engine: stop() called from the engine's own thread");
    m_shared->request_stop();
    // Joined in the reverse order of their start: the output first, which closes the device.
    if (m_output_thread.joinable())
        m_output_thread.join();
    if (m_decode_thread.joinable())
        m_decode_thread.join();
}

bool NativeEngine::is_stopped() const {
    // Relaxed: a flag whose value is all it says.
    return m_shared->stop_flag.load(std::memory_order_relaxed);
}

EngineState NativeEngine::state() const {
    const AudioShared& shared = *m_shared;
    EngineState state;
    // Pairs with the release in the callback's end check: an ended engine reports its final position.
    state.ended = shared.ended_flag.load(std::memory_order_acquire);
    state.position_ms = shared.position_ms();
    // Relaxed: a value of its own here (0 until known).
    state.duration_ms = shared.duration_ms.load(std::memory_order_relaxed);
    state.duration_exact = shared.duration_exact.load(std::memory_order_relaxed);
    // Pairs with the release in decode_loop(): a non-zero rate brings the other format fields, which
    // are then read relaxed.
    if (const std::uint32_t rate = shared.source_rate.load(std::memory_order_acquire)) {
        state.format = StreamFormat{shared.duration_ms.load(std::memory_order_relaxed),
                                    shared.source_kbps.load(std::memory_order_relaxed),
                                    shared.source_channels.load(std::memory_order_relaxed), rate};
    }
    // Pairs with the release in open_output_device(): a non-zero rate brings the channels and the kind.
    if (const std::uint32_t device_rate = shared.device_rate.load(std::memory_order_acquire)) {
        state.device = DeviceFormat{device_rate, shared.device_channels.load(std::memory_order_relaxed),
                                    shared.device_kind.load(std::memory_order_relaxed)};
    }
    // Relaxed: flags whose values are all they say.
    state.playing = shared.play_flag.load(std::memory_order_relaxed);
    state.finished = shared.finished_flag.load(std::memory_order_relaxed);
    if (shared.has_error())
        state.error = shared.error();
    return state;
}

void NativeEngine::check_invariants() const {
#ifndef NDEBUG
    const AudioShared& shared = *m_shared;
    // The device opens only after the decoder published the rate, and the ring has its room by then.
    // Pairs with the release in open_output_device(), which acquired the source rate before: a device
    // rate seen here makes the source rate visible too.
    const std::uint32_t device_rate = shared.device_rate.load(std::memory_order_acquire);
    // Pairs with the release in decode_loop(): the ring's room was set before the rate.
    const std::uint32_t source_rate = shared.source_rate.load(std::memory_order_acquire);
    assert(device_rate == 0 || source_rate != 0);
    assert(source_rate == 0 || shared.ring.capacity() >= source_rate);
    // A stopped engine has no running threads once stop() returned; commands to it are harmless.
#endif
}

}  // namespace tolvex::audio
