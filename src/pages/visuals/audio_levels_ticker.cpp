#include "pages/visuals/audio_levels_ticker.h"

#include "audio/native/analysis.h"
#include "framework/reactive/equality.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/spawn.h"
#include "player/store/player_readers.h"

#include <memory>

namespace tolvex::pages::visuals {

namespace {

namespace tasks = framework::tasks;

RawAudio raw_audio(PlayState state, float t) {
    switch (state) {
        case PlayState::PlayingNative:
            return {audio::spectrum_bands(ANALYSIS_BANDS), audio::waveform_points(ANALYSIS_WAVE_POINTS),
                    FeedKind::Live};
        case PlayState::PlayingUnheard:
            return stand_in_audio(t);
        case PlayState::NotPlaying:
            break;
    }
    return silent_audio();
}

PlayState read_play_state() {
    if (player::read_playback_status() != player::PlaybackStatus::Playing)
        return PlayState::NotPlaying;
    return player::read_stream_info().known ? PlayState::PlayingNative : PlayState::PlayingUnheard;
}

tasks::Task<void> run_ticker(double start_ms, FrameSignal frame) {
    tasks::Interval ticker(ANALYSIS_PERIOD);
    for (;;) {
        co_await ticker.tick();
        analyse_audio_frame(start_ms, frame);
    }
}

}  // namespace

void analyse_audio_frame(double start_ms, const FrameSignal& frame) {
    const float t = static_cast<float>((tasks::clock().framework_ms() - start_ms) / 1000.0);
    const PlayState state = read_play_state();
    const SharedFrame previous = frame.get_untracked();
    frame.set(std::make_shared<const AnalysisFrame>(next_analysis_frame(*previous, t, raw_audio(state, t), state)));
}

FrameSignal start_audio_levels_ticker() {
    const FrameSignal frame = framework::reactive::create_signal(SharedFrame(std::make_shared<const AnalysisFrame>()),
                                                                 framework::reactive::Compare::AlwaysChanged);
    tasks::spawn_local(run_ticker(tasks::clock().framework_ms(), frame));
    return frame;
}

}  // namespace tolvex::pages::visuals
