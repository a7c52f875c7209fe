// tolvex-play: plays one local audio file through the native engine, without a window, and prints
// what happens: "format DURATION_MS KBPS CHANNELS RATE", "device RATE CHANNELS f32|s16", "length
// DURATION_MS" whenever the decode corrects the duration, then "ended" (exit 0), or the engine's error
// (exit 1). SDL's environment (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE)
// chooses the output. Main thread only, apart from the event sink, which only queues.

#include "audio/native/engine_slot.h"
#include "play_options.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

using tolvex::audio::EngineEvent;

class EventQueue {
public:
    void push(const EngineEvent& event) {
        {
            std::lock_guard lock(m_lock);
            m_events.push_back(event);
        }
        m_ready.notify_one();
    }

    EngineEvent pop() {
        std::unique_lock lock(m_lock);
        m_ready.wait(lock, [this] { return !m_events.empty(); });
        EngineEvent event = std::move(m_events.front());
        m_events.pop_front();
        return event;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<EngineEvent> m_events;
};

int play(const tolvex::play::PlayOptions& options) {
    using namespace tolvex::audio;
    publish_audio_settings(options.settings);
    push_deck_params(options.deck);

    EventQueue events;
    EngineOptions engine_options;
    engine_options.on_event = [&events](const EngineEvent& event) { events.push(event); };
    engine_options.device = options.device;
    const NativeItem item = open_native_item(options.path, std::move(engine_options));
    if (options.seek_ms)
        item.engine->seek_to(*options.seek_ms);

    for (;;) {
        const EngineEvent event = events.pop();
        switch (event.kind) {
            case EngineEvent::Kind::Format:
                std::printf("format %llu %u %u %u\n", static_cast<unsigned long long>(event.format.duration_ms),
                            event.format.kbps, event.format.channels, event.format.sample_rate);
                break;
            case EngineEvent::Kind::Device:
                std::printf("device %u %u %s\n", event.device.rate, event.device.channels,
                            std::string(device_sample_kind_name(event.device.kind)).c_str());
                break;
            case EngineEvent::Kind::Length:
                std::printf("length %llu\n", static_cast<unsigned long long>(event.format.duration_ms));
                break;
            case EngineEvent::Kind::Ended:
                std::printf("ended\n");
                std::fflush(stdout);
                return 0;
            case EngineEvent::Kind::Failed:
                std::printf("%s\n", event.error.message.c_str());
                std::fflush(stdout);
                return 1;
        }
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto options = tolvex::play::parse_play_options(arguments);
    if (!options) {
        std::fprintf(stderr, "tolvex-play: %s\n%s", options.error().c_str(), tolvex::play::USAGE);
        return 2;
    }
    const int status = play(*options);
    // The engine's threads end and SDL closes before anything global goes away.
    tolvex::audio::shutdown_native_audio();
    return status;
}
