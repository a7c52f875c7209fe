#pragma once
// Audio files shaped as real encoders and recorders leave them, made in the test with the ffmpeg
// command: chained Ogg files whose links differ in rate and layout, a FLAC whose header claims a
// fifth of its length, a VBR MP3 without its length frame; and the pitch of a tone counted from its
// zero crossings. Test thread only.

#include <filesystem>
#include <vector>

namespace tolvex::audio::testing {

// Two tones one after the other, one link each: 2.5 s of 440 Hz, 44.1 kHz stereo, then 2.5 s of
// 660 Hz, 22.05 kHz mono (Vorbis), or the same at 48 kHz (Opus, whose second link is mono).
inline constexpr double CHAIN_LINK_SECONDS = 2.5;
inline constexpr double CHAIN_FIRST_TONE = 440;
inline constexpr double CHAIN_SECOND_TONE = 660;
std::filesystem::path make_chained_vorbis(const std::filesystem::path& folder);
std::filesystem::path make_chained_opus(const std::filesystem::path& folder);
// The same two tones as ADTS AAC, one stream after the other: the rate halves in the middle of the stream.
std::filesystem::path make_adts_halving_its_rate(const std::filesystem::path& folder);

// 5 s of 440 Hz, 44.1 kHz stereo FLAC whose STREAMINFO says it holds a fifth of its samples.
inline constexpr double SHORT_CLAIM_SECONDS = 5.0;
std::filesystem::path make_flac_claiming_a_fifth(const std::filesystem::path& folder);

// 8 s of VBR MP3 (2 s of silence, then a loud tone with noise) written without its length frame, so
// that the first frame's bit rate puts it near 31 s.
inline constexpr double VBR_SECONDS = 8.0;
std::filesystem::path make_vbr_mp3_without_length_frame(const std::filesystem::path& folder);

// The frequency of a tone from its zero crossings.
double zero_crossing_frequency(const std::vector<float>& samples, double rate);

}  // namespace tolvex::audio::testing
