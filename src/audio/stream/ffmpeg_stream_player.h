#pragma once
// FfmpegStreamPlayer: the real StreamPlayer. Each load checks the address (check_stream_address), then
// starts one stream thread "tolvex-stream" (run_stream_worker) that opens, decodes and plays it through
// SDL, and a StreamLoadState on the engine thread that reports what happens. Unloading only tells the
// thread to stop: it ends within moments (FFmpeg's calls are interrupted) and is joined by the stream
// thread yard, at the latest at the end of the process, so the engine thread never waits for it.
// Engine thread only; needs the executor (events arrive through post_to_engine, time updates from a
// timer on the executor's clock).

#include "audio/stream/stream_input.h"
#include "audio/stream/stream_player.h"

#include <chrono>
#include <memory>

namespace tolvex::audio {

class StreamLoadState;

struct FfmpegStreamOptions {
    StreamTimeouts timeouts;
    // How often the position, buffering and the start are looked at while loaded.
    std::chrono::milliseconds time_update_interval{250};
};

inline constexpr const char* NO_STREAM_THREAD_TEXT = "cannot start the stream thread";

class FfmpegStreamPlayer final : public StreamPlayer {
public:
    explicit FfmpegStreamPlayer(FfmpegStreamOptions options = {});
    ~FfmpegStreamPlayer() override;  // unloads

    void load(StreamLoad request) override;
    void play() override;
    void pause() override;
    void seek(MediaTime position) override;
    void set_volume(float volume) override;
    void unload() override;
    [[nodiscard]] std::optional<StreamEvent> take_event(const framework::tasks::Waker& waker) override;

private:
    FfmpegStreamOptions m_options;
    std::shared_ptr<StreamLoadState> m_load;  // none before the first load
};

}  // namespace tolvex::audio
