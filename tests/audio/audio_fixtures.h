#pragma once
// Helpers of the audio tests: audio files made with the ffmpeg command in a temporary folder, FFmpeg's
// own decode of a file as a reference, and small measurements (FFT peak, level in dB).
// Test thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvex::audio::testing {

// Runs a program (found on PATH) with its arguments, without a shell; returns its exit status.
int run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file = {});

// Makes `path` with "ffmpeg -y <input_args> <output_args> path"; fails the test when ffmpeg fails.
std::filesystem::path make_audio(const std::filesystem::path& path, const std::vector<std::string>& input_args,
                                 const std::vector<std::string>& output_args = {});

// A sine from lavfi: the input arguments of make_audio().
std::vector<std::string> sine_input(double frequency, int sample_rate, double seconds);

// FFmpeg's own decode of `path` to interleaved float stereo: its first two channels, or its one
// channel on both sides when `mono`; resampled by FFmpeg to `rate` when not 0.
std::vector<float> ffmpeg_decode(const std::filesystem::path& path, int rate = 0, bool mono = false);

std::vector<float> read_f32_file(const std::filesystem::path& path);

// One channel (0 left, 1 right) of interleaved stereo.
std::vector<float> channel_of(const std::vector<float>& interleaved, int channel);

// The frequency of the strongest bin of a Hann-windowed transform of `samples` at `rate`.
double peak_frequency(const std::vector<float>& samples, double rate);

double rms(const std::vector<float>& samples);
double decibels(double ratio);

// `frames` of a sine at `frequency` Hz, sample rate `rate`, peak `amplitude`.
std::vector<float> sine(double frequency, double rate, std::size_t frames, double amplitude = 1.0);

}  // namespace tolvex::audio::testing
