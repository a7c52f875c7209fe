#pragma once
// What a native playback session needs of the native audio engine: open a local file (which stops and
// replaces the engine that was open), command it, read its state, and at the end stop it only while it
// is still the newest, so a replaced session never stops its successor's engine. By default this is the
// process's engine slot; tests install an engine of their own for the session's decisions.
// Engine thread (the session's side); the engine itself runs its own threads.

#include "audio/native/engine_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tolvex::player {

class NativePlayback {
public:
    virtual ~NativePlayback() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Clears the end, so a seek made at the very end keeps the item.
    virtual void seek_to(std::uint64_t position_ms) = 0;
    [[nodiscard]] virtual audio::EngineState state() const = 0;
};

struct OpenedNative {
    std::shared_ptr<NativePlayback> engine;
    std::uint64_t generation = 0;  // this opening's number in the engine slot
};

class NativeEngines {
public:
    virtual ~NativeEngines() = default;
    // Stops whatever engine is open and starts one for `path` with the current mix and deck values,
    // playing from `start_ms` (0: the beginning) without a sound of what lies before it.
    virtual OpenedNative open(std::string path, std::uint64_t start_ms) = 0;
    // The engine of `generation` is still the one in the slot.
    [[nodiscard]] virtual bool is_current(std::uint64_t generation) const = 0;
    virtual void stop_if_current(std::uint64_t generation) = 0;
};

// The installed engines: the process's engine slot unless a test installed others.
[[nodiscard]] NativeEngines& native_engines();

// Installs `engines` while it lives; the previous ones come back after.
class ScopedNativeEngines {
public:
    explicit ScopedNativeEngines(std::shared_ptr<NativeEngines> engines);
    ~ScopedNativeEngines();
    ScopedNativeEngines(const ScopedNativeEngines&) = delete;
    ScopedNativeEngines& operator=(const ScopedNativeEngines&) = delete;

private:
    std::shared_ptr<NativeEngines> m_previous;
};

}  // namespace tolvex::player
