#include "audio/native/engine_slot.h"

#include "audio/native/audio_shared.h"
#include "audio/native/sdl_audio.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace tolvex::audio {

namespace {

struct Slot {
    std::mutex lock;
    std::shared_ptr<NativeEngine> engine;  // guarded by lock
    std::atomic<std::uint64_t> generation{0};

    std::mutex mix_lock;
    AudioSettings mix;  // guarded by mix_lock
    std::mutex deck_lock;
    DeckParams deck;  // guarded by deck_lock

    // Threads still running at exit would touch a closed audio library: stop and join them first.
    ~Slot() {
        std::shared_ptr<NativeEngine> last;
        {
            std::lock_guard guard(lock);
            last = std::move(engine);
        }
        if (last)
            last->stop();
    }
};

Slot& slot() {
    static Slot instance;
    return instance;
}

// Takes the engine out under the lock and stops it outside, so that joining never holds the slot.
void stop_taken(std::shared_ptr<NativeEngine> engine) {
    if (engine)
        engine->stop();
}

}  // namespace

NativeItem open_native_item(std::string path, EngineOptions options) {
    stop_native_engine();
    auto engine =
        NativeEngine::start(std::move(path), current_audio_settings(), current_deck_params(), std::move(options));
    const std::uint64_t generation = register_native_engine(engine);
    return {std::move(engine), generation};
}

std::uint64_t register_native_engine(std::shared_ptr<NativeEngine> engine) {
    Slot& s = slot();
    std::shared_ptr<NativeEngine> previous;
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(s.lock);
        previous = std::exchange(s.engine, std::move(engine));
        generation = s.generation.fetch_add(1) + 1;
    }
    stop_taken(std::move(previous));
    return generation;
}

std::shared_ptr<NativeEngine> registered_native_engine() {
    Slot& s = slot();
    std::lock_guard guard(s.lock);
    return s.engine;
}

std::uint64_t native_generation() {
    return slot().generation.load();
}

void stop_native_engine() {
    Slot& s = slot();
    std::shared_ptr<NativeEngine> taken;
    {
        std::lock_guard guard(s.lock);
        taken = std::move(s.engine);
    }
    stop_taken(std::move(taken));
}

bool stop_native_engine_if_current(std::uint64_t generation) {
    Slot& s = slot();
    std::shared_ptr<NativeEngine> taken;
    {
        std::lock_guard guard(s.lock);
        if (s.generation.load() != generation || !s.engine)
            return false;
        taken = std::move(s.engine);
    }
    stop_taken(std::move(taken));
    return true;
}

void publish_audio_settings(const AudioSettings& settings) {
    Slot& s = slot();
    {
        std::lock_guard guard(s.mix_lock);
        s.mix = settings;
    }
    std::lock_guard guard(s.lock);
    if (!s.engine)
        return;
    AudioShared& shared = *s.engine->shared();
    {
        std::lock_guard engine_guard(shared.settings_lock);
        shared.settings = settings;
    }
    shared.settings_generation.fetch_add(1);
}

AudioSettings current_audio_settings() {
    Slot& s = slot();
    std::lock_guard guard(s.mix_lock);
    return s.mix;
}

void push_deck_params(const DeckParams& deck) {
    Slot& s = slot();
    {
        std::lock_guard guard(s.deck_lock);
        s.deck = deck;
    }
    std::lock_guard guard(s.lock);
    if (!s.engine)
        return;
    AudioShared& shared = *s.engine->shared();
    {
        std::lock_guard engine_guard(shared.deck_lock);
        shared.deck = deck;
    }
    shared.deck_generation.fetch_add(1);
}

DeckParams current_deck_params() {
    Slot& s = slot();
    std::lock_guard guard(s.deck_lock);
    return s.deck;
}

void shutdown_native_audio() {
    stop_native_engine();
    quit_sdl_audio();
}

}  // namespace tolvex::audio
