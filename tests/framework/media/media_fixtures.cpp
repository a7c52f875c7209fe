/*
 * Makes small media files by joining an input description with codec options and handing both to
 * make_audio. File names are fixed for each kind, so two calls of one function need different
 * folders to keep both results. The Matroska helper works differently: it edits the bytes of a
 * finished file in place.
 */
#include "media_fixtures.h"

#include "audio/audio_fixtures.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <vector>

namespace tolvex::testing {

namespace {

using tolvex::audio::testing::make_audio;
using tolvex::audio::testing::sine_input;

// Two generated inputs, picture first and tone second, of equal length.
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

bool strip_matroska_cues(const std::filesystem::path& file) {
    std::string bytes = read_file(file);
    const std::string cues_id("\x1C\x53\xBB\x6B", 4);
    // The element itself, after the clusters; the seek head before them names its id too.
    const std::size_t at = bytes.rfind(cues_id);
    // A single match means that the seek head's mention and the element are not both there, so
    // there is nothing to blank. The last test makes sure that a size byte follows the id.
    if (at == std::string::npos || bytes.find(cues_id) == at || at + 5 > bytes.size())
        return false;
    // The position of the highest set bit gives the size field's length, and the bits below it
    // start the value. For the bytes 41 20 the length is 2 and the size is 1 * 256 + 32 = 288, so
    // the element takes 4 + 2 + 288 = 294 bytes.
    const auto first = static_cast<unsigned char>(bytes[at + 4]);
    std::size_t length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    std::uint64_t size = first & (0xFF >> length);
    for (std::size_t i = 1; i < length && at + 4 + i < bytes.size(); ++i)
        size = size << 8 | static_cast<unsigned char>(bytes[at + 4 + i]);
    const std::uint64_t total = 4 + length + size;
    // The Void's own header takes nine bytes, one of id and eight of size, so a shorter element
    // could not hold it.
    if (total < 9 || at + total > bytes.size())
        return false;
    // Void (0xEC) with an eight-byte size covering the rest of the old element.
    bytes[at] = static_cast<char>(0xEC);
    // 0x01 marks an eight-byte size, whose other seven bytes follow with the highest first. An
    // element of 294 bytes gets 285, written as five zero bytes, 01 and 1D. The file keeps its
    // length, so nothing after the element moves.
    bytes[at + 1] = 0x01;
    for (int i = 0; i < 7; ++i)
        bytes[at + 2 + i] = static_cast<char>(((total - 9) >> (8 * (6 - i))) & 0xFF);
    write_file(file, bytes);
    return true;
}

}  // namespace tolvex::testing
