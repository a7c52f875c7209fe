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
    std::shared_ptr<NativeEngine> engine(new NativeEngine(shared));
    try {
        engine->m_decode_thread = std::thread([shared, path = std::move(path)] {
            name_this_thread(DECODE_THREAD_NAME);
            decode_loop(path, shared);
        });
    } catch (const std::system_error& error) {
        shared->finished_flag.store(true);
        shared->post_error(std::string("cannot start thread ") + DECODE_THREAD_NAME + ": " + error.what());
    }
    try {
        engine->m_output_thread = std::thread([shared, request = options.device] {
            name_this_thread(OUTPUT_THREAD_NAME);
            open_output_device(shared, request);
        });
    } catch (const std::system_error& error) {
        shared->post_error(std::string("cannot start thread ") + OUTPUT_THREAD_NAME + ": " + error.what());
    }
    return engine;
}

NativeEngine::~NativeEngine() {
    stop();
}

void NativeEngine::play() {
    check_invariants();
    m_shared->play_flag.store(true);
}

void NativeEngine::pause() {
    check_invariants();
    m_shared->play_flag.store(false);
}

void NativeEngine::seek_to(std::uint64_t position_ms) {
    check_invariants();
    {
        std::lock_guard lock(m_shared->seek_lock);
        m_shared->seek_request = position_ms;
    }
    m_shared->seek_counter.fetch_add(1);
    m_shared->ended_flag.store(false);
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
    return m_shared->stop_flag.load();
}

EngineState NativeEngine::state() const {
    const AudioShared& shared = *m_shared;
    EngineState state;
    state.position_ms = shared.position_ms();
    state.duration_ms = shared.duration_ms.load();
    if (const std::uint32_t rate = shared.source_rate.load()) {
        state.format =
            StreamFormat{shared.duration_ms.load(), shared.source_kbps.load(), shared.source_channels.load(), rate};
    }
    if (const std::uint32_t device_rate = shared.device_rate.load())
        state.device = DeviceFormat{device_rate, shared.device_channels.load(), shared.device_kind.load()};
    state.playing = shared.play_flag.load();
    state.finished = shared.finished_flag.load();
    state.ended = shared.ended_flag.load();
    if (shared.has_error())
        state.error_text = shared.error();
    return state;
}

void NativeEngine::check_invariants() const {
#ifndef NDEBUG
    const AudioShared& shared = *m_shared;
    // The device opens only after the decoder published the rate, and the ring has its room by then.
    assert(shared.device_rate.load() == 0 || shared.source_rate.load() != 0);
    assert(shared.source_rate.load() == 0 || shared.ring.capacity() >= shared.source_rate.load());
    // A stopped engine has no running threads once stop() returned; commands to it are harmless.
#endif
}

}  // namespace tolvex::audio
