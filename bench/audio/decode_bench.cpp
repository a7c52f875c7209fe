// The decode loop over a ten-minute 44.1 kHz stereo FLAC, against FFmpeg's own decode of the same
// file ("ffmpeg -i F -f null -"); the target is at most 1.25 times FFmpeg's time. The loop runs on its
// thread as in playback while this thread drains the ring as fast as it fills.

#include "audio/native/audio_shared.h"
#include "audio/native/decode_loop.h"
#include "audio/native/decoder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace tolvex::audio;

int run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// bench/data/generated/stereo_44k_10min.flac, made on first use: two tones and a little noise, so
// that the encoder has real work.
std::string flac_10min() {
    const std::filesystem::path folder = TOLVEX_BENCH_DATA_DIR;
    const auto path = folder / "stereo_44k_10min.flac";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder);
        run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "aevalsrc=0.3*sin(2*PI*220*t)+0.05*(random(0)-0.5)|0.3*sin(2*PI*330*t)+0.05*(random(1)-0.5):s=44100:d=600",
             "-sample_fmt", "s16", path.string()});
    }
    return path.string();
}

void BM_decode_flac(benchmark::State& state, const std::string& (*input)()) {
    const std::string& path = input();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        auto shared = std::make_shared<AudioShared>(AudioSettings{}, DeckParams{}, nullptr);
        std::thread decoder([&path, shared] { decode_loop(path, shared); });
        frames = 0;
        for (;;) {
            if (shared->source_rate.load() != 0) {
                SampleRing::Reader reader = shared->ring.begin_read();
                frames += reader.available();
                reader.next = reader.end;
                shared->ring.end_read(reader);
            }
            if (shared->finished_flag.load() && shared->ring.readable() == 0)
                break;
            std::this_thread::yield();
        }
        shared->request_stop();
        decoder.join();
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_decode_flac_ffmpeg_cli(benchmark::State& state, const std::string& (*input)()) {
    const std::string& path = input();
    for (auto _ : state)
        run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "null", "-"});
}

const std::string& stereo_44k_10min() {
    static const std::string path = flac_10min();
    return path;
}

BENCHMARK_CAPTURE(BM_decode_flac, stereo_44k_10min, stereo_44k_10min)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_decode_flac_ffmpeg_cli, stereo_44k_10min, stereo_44k_10min)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
