#include "media_fixtures.h"

#include "audio/audio_fixtures.h"

#include <vector>

namespace tolvex::testing {

namespace {

using tolvex::audio::testing::make_audio;
using tolvex::audio::testing::sine_input;

std::vector<std::string> picture_and_tone(double seconds) {
    const std::string duration = std::to_string(seconds);
    return {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=" + duration,
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + duration};
}

}  // namespace

std::filesystem::path make_stream_mp3(const std::filesystem::path& folder, double seconds) {
    return make_audio(folder / "stream.mp3", sine_input(440, 44100, seconds),
                      {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0", "-id3v2_version", "0"});
}

std::filesystem::path make_stream_ogg(const std::filesystem::path& folder, double seconds) {
    return make_audio(folder / "stream.ogg", sine_input(660, 44100, seconds),
                      {"-ac", "1", "-c:a", "libvorbis", "-b:a", "64k", "-fflags", "+bitexact"});
}

std::filesystem::path make_file_mp3(const std::filesystem::path& folder, double seconds) {
    return make_audio(folder / "file.mp3", sine_input(550, 44100, seconds),
                      {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0"});
}

std::filesystem::path make_tiny_mp4(const std::filesystem::path& folder, double seconds) {
    return make_audio(folder / "tiny.mp4", picture_and_tone(seconds),
                      {"-c:v", "mpeg4", "-c:a", "aac", "-ac", "1", "-shortest"});
}

std::filesystem::path make_tiny_webm(const std::filesystem::path& folder, double seconds) {
    return make_audio(folder / "tiny.webm", picture_and_tone(seconds),
                      {"-c:v", "libvpx", "-b:v", "100k", "-c:a", "libvorbis", "-ac", "1", "-shortest"});
}

}  // namespace tolvex::testing
