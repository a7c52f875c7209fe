#pragma once
// The process-wide side of the native engine: the one slot holding the engine of the local item that
// is open, the generation counter that tells a playback session whether the slot still holds its
// engine, the current mix (volume, balance, equalizer) and the DJ deck's last parameters, which every
// new engine starts with and which reach the engine in the slot as soon as they change.
// Any thread. Lock order: the mix lock, then the deck lock, then the slot lock, then one engine's lock.

#include "audio/dsp/mix_settings.h"
#include "audio/native/native_engine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tolvex::audio {

struct NativeItem {
    std::shared_ptr<NativeEngine> engine;
    std::uint64_t generation = 0;  // this item's number; compare with native_generation()
};

// Stops the engine in the slot, starts one for `path` with the current mix and deck parameters,
// registers it and returns it with its generation. The session's way to open a local item.
[[nodiscard]] NativeItem open_native_item(std::string path, EngineOptions options = {});

// Registers an engine started elsewhere (stopping the one in the slot); returns its generation. A mix
// or deck value handed over after the engine was started reaches it here.
std::uint64_t register_native_engine(std::shared_ptr<NativeEngine> engine);

// The engine in the slot, or none.
[[nodiscard]] std::shared_ptr<NativeEngine> registered_native_engine();

// The generation of the last registered engine (0 before the first).
[[nodiscard]] std::uint64_t native_generation();

// Takes the engine out of the slot, stops it and joins its threads.
void stop_native_engine();

// The teardown of a session: stops the slot's engine only while `generation` is still the newest,
// so a replaced session never stops its successor's engine. Returns whether it stopped one.
bool stop_native_engine_if_current(std::uint64_t generation);

// Hands the mix over: it becomes the current mix and, when an engine is open, that engine's settings
// (written under its lock, then its settings generation moves, so the output re-reads it).
void publish_audio_settings(const AudioSettings& settings);
[[nodiscard]] AudioSettings current_audio_settings();  // volume 0.8, flat equalizer until published

// The DJ deck's hand-over, the same way into the engine's deck values and deck generation.
void push_deck_params(const DeckParams& deck);
[[nodiscard]] DeckParams current_deck_params();  // rate 1, filter 0, echo 0 until pushed

// At the end of the process, before the audio library and the globals go: stops and joins the open
// engine and shuts SDL audio down. Runs by itself at exit for a program that forgets it.
void shutdown_native_audio();

}  // namespace tolvex::audio
