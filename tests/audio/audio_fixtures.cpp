/*
 * Makes audio with the ffmpeg command or by formula, reads raw floats back and measures them.
 * make_audio and ffmpeg_decode build an argument list, run it through run_program and report a
 * non-zero result as a test failure without stopping the test. Decoded samples are interleaved
 * stereo, so channel_of comes before peak_frequency, which takes its input as one channel.
 */
#include "audio/audio_fixtures.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvex::audio::testing {

int run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file) {
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdout_file.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal has no exit status and gives -1, the same value as a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path make_audio(const std::filesystem::path& path, const std::vector<std::string>& input_args,
                                 const std::vector<std::string>& output_args) {
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
    // ffmpeg applies options to the file named after them, so the input arguments come first and
    // the output path last.
    argv.insert(argv.end(), input_args.begin(), input_args.end());
    argv.insert(argv.end(), output_args.begin(), output_args.end());
    argv.push_back(path.string());
    EXPECT_EQ(run_program(argv), 0) << "ffmpeg could not make " << path;
    return path;
}

std::vector<std::string> sine_input(double frequency, int sample_rate, double seconds) {
    return {"-f", "lavfi", "-i",
            "sine=frequency=" + std::to_string(frequency) + ":sample_rate=" + std::to_string(sample_rate) +
                ":duration=" + std::to_string(seconds)};
}

std::vector<float> read_f32_file(const std::filesystem::path& path) {
    const std::string bytes = tolvex::testing::read_file(path);
    // Bytes left over after the last whole float are dropped: 10 bytes give 2 samples.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> ffmpeg_decode(const std::filesystem::path& path, int rate, bool mono) {
    tolvex::testing::TempFolder folder("tolvex-ref");
    const auto raw = folder / "ref.raw";
    // The pan filter keeps the first two channels as they are (and a mono channel on both sides),
    // which is what the engine plays; FFmpeg's own down-mix would blend the others in.
    std::vector<std::string> argv = {
        "ffmpeg",      "-hide_banner", "-loglevel",
        "error",       "-y",           "-i",
        path.string(), "-af",          mono ? "pan=stereo|c0=c0|c1=c0" : "pan=stereo|c0=c0|c1=c1"};
    if (rate != 0) {
        argv.push_back("-ar");
        argv.push_back(std::to_string(rate));
    }
    argv.insert(argv.end(), {"-f", "f32le", raw.string()});
    EXPECT_EQ(run_program(argv), 0);
    return read_f32_file(raw);
}

std::vector<float> channel_of(const std::vector<float>& interleaved, int channel) {
    std::vector<float> out;
    out.reserve(interleaved.size() / 2);
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += 2)
        out.push_back(interleaved[i]);
    return out;
}

double peak_frequency(const std::vector<float>& samples, double rate) {
    // The transform below works on a power of two, so of 48000 samples the first 32768 are used.
    std::size_t n = 1;
    while (n * 2 <= samples.size())
        n *= 2;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        x[i] = samples[i] * window;
    }
    // A plain DFT over the bins would be slow; the iterative FFT is short.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        // j counts upwards with its bits in reverse: for n = 8 it runs 4, 2, 6, 1 while i runs 1,
        // 2, 3, 4. Swapping just when i < j moves each pair once; a second swap would undo it.
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    // Joins neighbouring transforms of half the length into one, from pairs up to n, which relies
    // on the bit-reversed order made above.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const auto even = x[start + k];
                const auto odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
        }
    }
    // Bin 0, the constant offset, is left out, and the bins above n / 2 mirror the lower ones for
    // real input.
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; ++k) {
        if (std::abs(x[k]) > std::abs(x[best]))
            best = k;
    }
    // Bins lie rate / n apart, so at 48000 Hz and n = 32768 the answer falls on steps of about
    // 1.46 Hz.
    return static_cast<double>(best) * rate / static_cast<double>(n);
}

double rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Takes a ratio of amplitudes, not of powers: 2 gives about 6.02 dB.
double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

std::vector<float> sine(double frequency, double rate, std::size_t frames, double amplitude) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(amplitude *
                                    std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return out;
}

}  // namespace tolvex::audio::testing
