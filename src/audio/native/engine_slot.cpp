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

// Where one hand-over lands in an engine: its lock, its copy and the generation the callback watches.
template <typename Value>
struct EngineCopy {
    std::mutex& lock;
    Value& value;
    std::atomic<std::uint64_t>& generation;
};

EngineCopy<AudioSettings> settings_copy(AudioShared& shared) {
    return {shared.settings_lock, shared.settings, shared.settings_generation};
}

EngineCopy<DeckParams> deck_copy(AudioShared& shared) {
    return {shared.deck_lock, shared.deck, shared.deck_generation};
}

// Writes an engine's copy under the engine's lock, and only after that unlock moves the engine's
// generation, so the callback never re-reads a copy half written.
template <typename Value>
void write_copy(const EngineCopy<Value>& copy, const Value& value) {
    {
        std::lock_guard engine_guard(copy.lock);
        copy.value = value;
    }
    // Relaxed: the value travels under the engine's lock, and a callback that sees the new count
    // takes that lock after our unlock (see AudioShared).
    copy.generation.fetch_add(1, std::memory_order_relaxed);
}

// An engine being registered was started with the mix and deck read before: one handed over since
// then reaches it here (the caller holds the mix, deck and slot locks, so none can land in between).
template <typename Value>
void catch_up(const EngineCopy<Value>& copy, const Value& current) {
    bool same = false;
    {
        std::lock_guard engine_guard(copy.lock);
        same = copy.value == current;
    }
    if (!same)
        write_copy(copy, current);
}

// The one way a mix or deck value is handed over: it becomes the current one, then, when an engine is
// open, that engine's copy. The current value's lock is held throughout, so an engine registered
// meanwhile either starts from the new value or is in the slot when it is handed over.
template <typename Value>
void hand_over(std::mutex& current_lock, Value& current, const Value& value,
               EngineCopy<Value> (*engine_copy)(AudioShared&)) {
    std::lock_guard current_guard(current_lock);
    current = value;
    Slot& s = slot();
    std::lock_guard guard(s.lock);
    if (s.engine)
        write_copy(engine_copy(*s.engine->shared()), value);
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
        std::lock_guard mix_guard(s.mix_lock);
        std::lock_guard deck_guard(s.deck_lock);
        std::lock_guard guard(s.lock);
        if (engine) {
            catch_up(settings_copy(*engine->shared()), s.mix);
            catch_up(deck_copy(*engine->shared()), s.deck);
        }
        previous = std::exchange(s.engine, std::move(engine));
        // Relaxed: a number compared, moved under the slot's lock; the engine itself is read under it.
        generation = s.generation.fetch_add(1, std::memory_order_relaxed) + 1;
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
    // Relaxed: a number to compare, not a way to the engine (which is read under the slot's lock).
    return slot().generation.load(std::memory_order_relaxed);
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
        // Relaxed: read under the slot's lock, which every move of it holds.
        if (s.generation.load(std::memory_order_relaxed) != generation || !s.engine)
            return false;
        taken = std::move(s.engine);
    }
    stop_taken(std::move(taken));
    return true;
}

void publish_audio_settings(const AudioSettings& settings) {
    Slot& s = slot();
    hand_over(s.mix_lock, s.mix, settings, &settings_copy);
}

AudioSettings current_audio_settings() {
    Slot& s = slot();
    std::lock_guard guard(s.mix_lock);
    return s.mix;
}

void push_deck_params(const DeckParams& deck) {
    Slot& s = slot();
    hand_over(s.deck_lock, s.deck, deck, &deck_copy);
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
