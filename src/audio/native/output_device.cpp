#include "audio/native/output_device.h"

#include "audio/native/audio_shared.h"
#include "audio/native/output_callback.h"
#include "audio/native/output_turn.h"
#include "audio/native/sdl_audio.h"
#include "framework/log/log.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace tolvex::audio {

namespace {

using namespace std::chrono_literals;

constexpr auto RATE_POLL = 5ms;  // while waiting for the decoder's sample rate
// Before the stream starts, the decoder gets this long to put a fifth of a second into the ring, so
// that a busy machine does not open the item with a stutter.
constexpr auto PREFILL_WAIT = 1000ms;
constexpr std::uint32_t PREFILL_DIVISOR = 5;
constexpr auto RUN_POLL = 20ms;  // while the stream plays: looks for the end and a lost device
constexpr int MAX_DEVICE_CHANNELS = 8;

// What the SDL callback sees: set before the device is unpaused, cleared only after it is closed.
struct CallbackSlot {
    OutputCallbackContext* context = nullptr;
    DeviceSampleKind kind = DeviceSampleKind::F32;
};

void sdl_callback(void* userdata, Uint8* stream, int length) {
    auto* slot = static_cast<CallbackSlot*>(userdata);
    if (!slot->context) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    if (slot->kind == DeviceSampleKind::S16) {
        output_callback_i16(*slot->context, std::span(reinterpret_cast<std::int16_t*>(stream),
                                                      static_cast<std::size_t>(length) / sizeof(std::int16_t)));
    } else {
        output_callback(*slot->context,
                        std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
    }
}

// 1. Waits for the sample rate; none when the engine stops, fails, or the rate does not come in time.
std::optional<std::uint32_t> wait_for_sample_rate(AudioShared& shared) {
    const auto deadline = std::chrono::steady_clock::now() + SAMPLE_RATE_WAIT;
    for (;;) {
        // Pairs with the release in decode_loop(): a non-zero rate means the ring has its room.
        if (const std::uint32_t rate = shared.source_rate.load(std::memory_order_acquire))
            return rate;
        // Relaxed: a flag whose value is all it says.
        if (shared.stop_flag.load(std::memory_order_relaxed) || shared.has_error())
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            // A silent item that shows "playing" helps nobody: say why nothing plays.
            shared.post_error(AudioError{AudioErrorKind::Unreadable, NO_SAMPLE_RATE_TEXT});
            return std::nullopt;
        }
        shared.sleep_unless_stopped(RATE_POLL);
    }
}

// The device is still paused, so the ring has no consumer yet and may be looked at from here.
void wait_for_prefill(AudioShared& shared, std::uint32_t source_rate) {
    const auto deadline = std::chrono::steady_clock::now() + PREFILL_WAIT;
    const std::size_t enough = source_rate / PREFILL_DIVISOR;
    // Relaxed: the finished flag only ends the wait; the callback acquires it for itself.
    while (shared.ring.readable() < enough && !shared.finished_flag.load(std::memory_order_relaxed) &&
           !shared.has_error() && std::chrono::steady_clock::now() < deadline) {
        if (!shared.sleep_unless_stopped(RATE_POLL))
            return;
    }
}

struct OpenedDevice {
    SDL_AudioDeviceID id = 0;
    DeviceFormat format;
};

// 3-6. Opens the default device: 32-bit float stereo at the file's rate when it can, else whatever
// rate and channels it offers; a sample format other than f32 and s16 is converted by SDL to f32.
std::optional<OpenedDevice> open_device(AudioShared& shared, const DeviceRequest& request, std::uint32_t source_rate,
                                        CallbackSlot& slot) {
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(request.rate != 0 ? request.rate : source_rate);
    desired.format = request.kind == DeviceSampleKind::S16 ? AUDIO_S16SYS : AUDIO_F32SYS;
    desired.channels = static_cast<Uint8>(std::clamp<std::uint32_t>(request.channels, 1, MAX_DEVICE_CHANNELS));
    desired.samples = 0;  // SDL's default buffer for the rate
    desired.callback = &sdl_callback;
    desired.userdata = &slot;

    int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, allowed);
    if (id != 0 && obtained.format != AUDIO_F32SYS && obtained.format != AUDIO_S16SYS) {
        SDL_CloseAudioDevice(id);
        desired.format = AUDIO_F32SYS;
        allowed &= ~SDL_AUDIO_ALLOW_FORMAT_CHANGE;
        id = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, allowed);
    }
    if (id == 0) {
        shared.post_error(AudioError{AudioErrorKind::Output, SDL_GetError()});
        return std::nullopt;
    }
    if (obtained.format != AUDIO_F32SYS && obtained.format != AUDIO_S16SYS) {
        SDL_CloseAudioDevice(id);
        shared.post_error(
            AudioError{AudioErrorKind::Output, "unsupported output format " + std::to_string(obtained.format)});
        return std::nullopt;
    }
    OpenedDevice device;
    device.id = id;
    device.format.rate = static_cast<std::uint32_t>(obtained.freq);
    device.format.channels = obtained.channels;
    device.format.kind = obtained.format == AUDIO_S16SYS ? DeviceSampleKind::S16 : DeviceSampleKind::F32;
    return device;
}

}  // namespace

void log_output_error(std::string_view text) {
    framework::log::error(AUDIO_LOG_TARGET, "audio output: " + std::string(text));
}

void open_output_device(const std::shared_ptr<AudioShared>& shared_pointer, const DeviceRequest& request) {
    AudioShared& shared = *shared_pointer;

    const std::optional<std::uint32_t> source_rate = wait_for_sample_rate(shared);
    if (!source_rate)
        return;

    // 2. The audio system.
    if (auto started = ensure_sdl_audio(); !started) {
        framework::log::warn(AUDIO_LOG_TARGET, "audio output: " + started.error());
        shared.post_error(AudioError{AudioErrorKind::Output, NO_DEVICE_TEXT});
        return;
    }
    // A stream played before this item may still be closing its device. Relaxed: the flag's value only.
    const OutputTurn turn([&shared] { return shared.stop_flag.load(std::memory_order_relaxed); });
    if (!turn.held())
        return;
    CallbackSlot slot;
    const std::optional<OpenedDevice> device = open_device(shared, request, *source_rate, slot);
    if (!device)
        return;

    // The stage is made here, with all its room, before the first callback can run.
    OutputCallbackContext context(shared, *source_rate, device->format.rate, device->format.channels);
    slot.kind = device->format.kind;
    slot.context = &context;
    // Relaxed, the two first: the release of the rate publishes them. It pairs with the acquires in
    // NativeEngine::state() and check_invariants().
    shared.device_channels.store(device->format.channels, std::memory_order_relaxed);
    shared.device_kind.store(device->format.kind, std::memory_order_relaxed);
    shared.device_rate.store(device->format.rate, std::memory_order_release);
    EngineEvent event;
    event.kind = EngineEvent::Kind::Device;
    event.device = device->format;
    shared.emit_event(event);

    // 7. Play until stopped, reporting the end once each time it is reached.
    wait_for_prefill(shared, *source_rate);
    SDL_PauseAudioDevice(device->id, 0);
    bool was_ended = false;
    bool reported_stopped_device = false;
    while (shared.sleep_unless_stopped(RUN_POLL)) {
        // Pairs with the release in the callback's end check: the ended event comes after the final
        // position, for whoever reads it on receiving the event.
        const bool ended = shared.ended_flag.load(std::memory_order_acquire);
        if (ended && !was_ended) {
            EngineEvent ended_event;
            ended_event.kind = EngineEvent::Kind::Ended;
            shared.emit_event(ended_event);
        }
        was_ended = ended;
        if (!reported_stopped_device && SDL_GetAudioDeviceStatus(device->id) == SDL_AUDIO_STOPPED) {
            log_output_error("the device stopped");
            reported_stopped_device = true;
        }
    }
    // Closing waits for a running callback and ends them; only then may the context go.
    SDL_CloseAudioDevice(device->id);
    slot.context = nullptr;
}

}  // namespace tolvex::audio
