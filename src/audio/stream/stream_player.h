#pragma once
// StreamPlayer: the platform's audio player for stream addresses (internet radio, a file on a web
// server). One instance plays one address at a time: load it with a volume and a rate, play, pause,
// seek where the stream allows, change the volume, unload. What happens comes back as StreamEvents in
// order (see stream_event.h), taken by one reader on the engine thread.
// The program makes players through make_stream_player(): the FFmpeg player by default, a fake in
// tests that install their own factory. Engine thread only; no call ever waits for the network.

#include "audio/stream/media_time.h"
#include "audio/stream/stream_event.h"
#include "framework/tasks/task.h"
#include "framework/tasks/wake.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvex::audio {

struct StreamLoad {
    std::string address;  // only http and https addresses with a host are played
    float volume = 1.0f;  // 0..1, as the volume slider stands
    float rate = 1.0f;    // playback speed; 1 plays unchanged
};

class StreamPlayer {
public:
    virtual ~StreamPlayer() = default;

    // Starts opening `request.address`, replacing whatever was loaded (its events end without
    // `closed`). Nothing sounds before play(). A refused address gives `error` then `closed`.
    virtual void load(StreamLoad request) = 0;
    // Plays as soon as there is sound; `started` once it comes out.
    virtual void play() = 0;
    // `paused` when playback had been asked for.
    virtual void pause() = 0;
    // Jumps to `position` when the stream can seek (see `duration_known`); otherwise nothing happens.
    virtual void seek(MediaTime position) = 0;
    // 0..1 as the volume slider stands; the player applies the same loudness curve as local files.
    virtual void set_volume(float volume) = 0;
    // Stops at once and releases the stream; the event stream closes. Returns without waiting.
    virtual void unload() = 0;

    // The oldest event not yet taken, or none (the waker is then woken by the next event).
    [[nodiscard]] virtual std::optional<StreamEvent> take_event(const framework::tasks::Waker& waker) = 0;
};

using StreamPlayerFactory = std::function<std::unique_ptr<StreamPlayer>()>;

// A new player from the installed factory (the FFmpeg player unless a test installed another).
[[nodiscard]] std::unique_ptr<StreamPlayer> make_stream_player();

// Installs `factory` for make_stream_player() while it lives; the previous one comes back after.
class ScopedStreamPlayerFactory {
public:
    explicit ScopedStreamPlayerFactory(StreamPlayerFactory factory);
    ~ScopedStreamPlayerFactory();
    ScopedStreamPlayerFactory(const ScopedStreamPlayerFactory&) = delete;
    ScopedStreamPlayerFactory& operator=(const ScopedStreamPlayerFactory&) = delete;

private:
    StreamPlayerFactory m_previous;
};

// Waits inside a local task for the player's next event.
[[nodiscard]] framework::tasks::Task<StreamEvent> next_stream_event(StreamPlayer& player);

}  // namespace tolvex::audio
