#pragma once
// Media files for the media tests, made with the ffmpeg command in a folder of the test: a looping
// radio-like MP3 and Ogg stream (no length, no Xing header, no tags), a short finite MP3 with its
// length, and tiny videos in MP4 and WebM.
// Test thread only.

#include <filesystem>
#include <string>

namespace tolvex::testing {

// 64 kbit/s mono MP3 of a tone, without a Xing header or tags, as a radio station sends it.
std::filesystem::path make_stream_mp3(const std::filesystem::path& folder, double seconds);
// Ogg Vorbis of a tone, about 64 kbit/s mono.
std::filesystem::path make_stream_ogg(const std::filesystem::path& folder, double seconds);
// A finite MP3 whose Xing header gives its duration.
std::filesystem::path make_file_mp3(const std::filesystem::path& folder, double seconds);
// A 64 x 48 test picture at 10 frames a second with a tone, in MP4 (MPEG-4 part 2 + AAC) or WebM (VP8 + Vorbis).
std::filesystem::path make_tiny_mp4(const std::filesystem::path& folder, double seconds);
std::filesystem::path make_tiny_webm(const std::filesystem::path& folder, double seconds);

// Turns a Matroska file's Cues element (its index of key frames) into a Void of the same size, as a
// recorder that never goes back to write an index leaves a file; false when it has none.
bool strip_matroska_cues(const std::filesystem::path& file);

}  // namespace tolvex::testing
