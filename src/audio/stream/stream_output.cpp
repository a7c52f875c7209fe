#include "audio/stream/stream_output.h"

#include "audio/dsp/audio_tap.h"
#include "audio/dsp/mix_settings.h"
#include "audio/dsp/output_stage.h"
#include "audio/native/output_turn.h"
#include "audio/native/sdl_audio.h"
#include "audio/stream/stream_shared.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace tolvex::audio {

using tolvex::audio::AudioSettings;
using tolvex::audio::AudioTap;
using tolvex::audio::DeckParams;
using tolvex::audio::OutputStage;

namespace {

constexpr int MAX_DEVICE_CHANNELS = 8;

// The stream's volume through the same stage as local files: no equalizer, no balance.
AudioSettings settings_for(float volume) {
    AudioSettings settings;
    settings.volume = volume;
    settings.balance = 0.0f;
    settings.eq.enabled = false;
    return settings;
}

// A rate the deck stage plays forward and audibly; anything else plays at normal speed.
float usable_rate(float rate) {
    return std::isfinite(rate) && rate >= 0.25f && rate <= 4.0f ? rate : 1.0f;
}

}  // namespace

struct StreamOutput::Context {
    Context(StreamShared& shared_state, std::uint32_t source_rate, std::uint32_t device_rate,
            std::uint32_t device_channels, bool is_s16)
        : shared(shared_state),
          stage(source_rate, device_rate, device_channels),
          s16(is_s16),
          refill_frames(std::min<std::size_t>(source_rate / STREAM_REFILL_DIVISOR, shared_state.ring.capacity() / 2)) {}

    StreamShared& shared;
    OutputStage stage;
    AudioTap tap;  // the stage writes one; streams feed no visualiser, so it is private
    bool s16 = false;
    std::size_t refill_frames = 0;
    std::uint64_t seen_volume_generation = 0;
};

namespace {

template <typename Sample>
void render(StreamOutput::Context& context, std::span<Sample> buffer) {
    StreamShared& shared = context.shared;
    // Pairs with the release in StreamShared::set_volume().
    const std::uint64_t generation = shared.volume_generation.load(std::memory_order_acquire);
    if (generation != context.seen_volume_generation) {
        context.seen_volume_generation = generation;
        context.stage.apply_audio_settings(settings_for(shared.volume.load(std::memory_order_relaxed)));
    }
    if (const auto position = shared.ring.take_flush()) {
        // Relaxed: a count for the position; the device lock orders it with the stream thread's resets.
        shared.consumed_frames.store(*position, std::memory_order_relaxed);
        context.stage.drop_back_history();
    }
    // Pairs with the stream thread's release after its last push: the ring then holds everything.
    const bool finished = shared.finished.load(std::memory_order_acquire);
    // Relaxed, the buffering and play flags and the count: values whose own value is all they say.
    if (shared.buffering.load(std::memory_order_relaxed) &&
        (finished || shared.ring.readable() >= context.refill_frames))
        shared.buffering.store(false, std::memory_order_relaxed);
    const bool playing =
        shared.play_flag.load(std::memory_order_relaxed) && !shared.buffering.load(std::memory_order_relaxed);
    const std::uint64_t taken = context.stage.render(buffer, playing, shared.ring, context.tap);
    shared.consumed_frames.fetch_add(taken, std::memory_order_relaxed);
    if (playing && !finished && shared.ring.readable() == 0)
        shared.buffering.store(true, std::memory_order_relaxed);
}

void sdl_callback(void* userdata, Uint8* stream, int length) {
    const auto bytes = static_cast<std::size_t>(length);
    StreamOutput::Context* slot_context = static_cast<StreamOutput::CallbackSlot*>(userdata)->context;
    if (!slot_context) {
        std::memset(stream, 0, bytes);
        return;
    }
    StreamOutput::Context& context = *slot_context;
    if (context.s16)
        render(context, std::span(reinterpret_cast<std::int16_t*>(stream), bytes / sizeof(std::int16_t)));
    else
        render(context, std::span(reinterpret_cast<float*>(stream), bytes / sizeof(float)));
}

}  // namespace

StreamOutput::StreamOutput(StreamShared& shared) : m_shared(shared) {}

StreamOutput::~StreamOutput() {
    close();
}

std::expected<void, StreamError> StreamOutput::ensure_open(std::uint32_t rate) {
    if (m_device != 0)
        return {};
    return open(rate);
}

std::expected<void, StreamError> StreamOutput::open(std::uint32_t rate) {
    if (auto started = tolvex::audio::ensure_sdl_audio(); !started)
        return std::unexpected(StreamError{StreamErrorKind::Output, "no audio output device"});

    // The ring first, while no callback can see it (invariant 2).
    m_shared.ring.allocate(static_cast<std::size_t>(std::min(rate, STREAM_RING_MAX_RATE)) * STREAM_RING_SECONDS);
    // Relaxed: no callback runs yet; the device's start publishes it.
    m_shared.buffering.store(true, std::memory_order_relaxed);

    // The stream before this one may still be closing its device.
    auto turn = std::make_unique<OutputTurn>([this] { return m_shared.is_stopped(); });
    if (!turn->held())
        return std::unexpected(StreamError{StreamErrorKind::Internal, "stopped"});

    // SDL opens a device paused: the callback cannot run before the context is in its slot.
    auto slot = std::make_unique<CallbackSlot>();
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(rate);
    desired.format = AUDIO_F32SYS;
    desired.channels = 2;
    desired.samples = 0;  // SDL's default buffer for the rate
    desired.callback = &sdl_callback;
    desired.userdata = slot.get();
    int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, allowed);
    if (device != 0 && obtained.format != AUDIO_F32SYS && obtained.format != AUDIO_S16SYS) {
        SDL_CloseAudioDevice(device);
        allowed &= ~SDL_AUDIO_ALLOW_FORMAT_CHANGE;
        device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, allowed);
    }
    if (device == 0)
        return std::unexpected(StreamError{StreamErrorKind::Output, SDL_GetError()});

    const auto device_channels = static_cast<std::uint32_t>(std::clamp<int>(obtained.channels, 1, MAX_DEVICE_CHANNELS));
    auto context = std::make_unique<Context>(m_shared, rate, static_cast<std::uint32_t>(obtained.freq), device_channels,
                                             obtained.format == AUDIO_S16SYS);
    DeckParams deck;
    deck.rate = usable_rate(m_shared.rate);
    context->stage.apply_deck_params(deck);
    slot->context = context.get();

    m_slot = std::move(slot);
    m_context = std::move(context);
    m_turn = std::move(turn);
    m_device = device;
    // Pairs with the acquires in StreamShared::position_ms() and StreamLoadState::tick(): the base and
    // the count were set for this rate before it shows.
    m_shared.source_rate.store(rate, std::memory_order_release);
    SDL_PauseAudioDevice(device, 0);
    return {};
}

void StreamOutput::restart_at(std::uint64_t position_ms) {
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
    // Relaxed: set together under the device lock (invariant 2); position_ms() gets them through the
    // release in finish_seek().
    m_shared.base_ms.store(position_ms, std::memory_order_relaxed);
    m_shared.consumed_frames.store(0, std::memory_order_relaxed);
    if (m_device != 0) {
        m_shared.ring.flush(0);  // the callback applies it before it reads on, and counts from 0
        m_shared.buffering.store(true, std::memory_order_relaxed);  // relaxed: the flag's value only
        SDL_UnlockAudioDevice(m_device);
    }
}

void StreamOutput::close() {
    if (m_device == 0)
        return;
    // Closing waits for a running callback and ends them; only then may the context go.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_context.reset();
    m_slot.reset();
    m_turn.reset();
    // Pairs with the acquire in StreamShared::position_ms(): the base it falls back on was set before.
    m_shared.source_rate.store(0, std::memory_order_release);
}

}  // namespace tolvex::audio
