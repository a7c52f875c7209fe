/*
 * Builds small audio files in a folder the caller gives and returns their paths. The chained Ogg
 * and the ADTS files are two tones encoded apart and joined byte for byte; the FLAC is encoded
 * normally and then has its header patched in place; the MP3 gets its shape from encoder options.
 * The frequency counter works on decoded samples, so a test can tell which tone came out.
 */
#include "audio/wild_files.h"

#include "audio/audio_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tolvex::audio::testing {

namespace {

// The two tones, each made alone as "link1.EXT" and "link2.EXT" with `codec`, then joined end to end:
// the first stereo at `first_rate`, the second mono at `second_rate`.
std::filesystem::path two_tones(const std::filesystem::path& folder, const std::string& name,
                                const std::string& extension, int first_rate, int second_rate,
                                const std::vector<std::string>& codec) {
    std::vector<std::filesystem::path> parts;
    const std::pair<double, int> tones[] = {{CHAIN_FIRST_TONE, first_rate}, {CHAIN_SECOND_TONE, second_rate}};
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<std::string> output = {"-ac", i == 0 ? "2" : "1"};
        output.insert(output.end(), codec.begin(), codec.end());
        parts.push_back(make_audio(folder / ("link" + std::to_string(i + 1) + "." + extension),
                                   sine_input(tones[i].first, tones[i].second, CHAIN_LINK_SECONDS), output));
    }
    std::string bytes;
    // Joining the bytes is enough for these formats: Ogg allows one stream to follow another, and
    // an ADTS frame carries its own rate and channel layout.
    for (const auto& part : parts)
        bytes += tolvex::testing::read_file(part);
    tolvex::testing::write_file(folder / name, bytes);
    return folder / name;
}

}  // namespace

std::filesystem::path make_chained_vorbis(const std::filesystem::path& folder) {
    return two_tones(folder, "chained.ogg", "ogg", 44100, 22050, {"-c:a", "libvorbis"});
}

std::filesystem::path make_chained_opus(const std::filesystem::path& folder) {
    return two_tones(folder, "chained.opus", "opus", 48000, 48000, {"-c:a", "libopus"});
}

std::filesystem::path make_adts_halving_its_rate(const std::filesystem::path& folder) {
    return two_tones(folder, "halving.aac", "aac", 44100, 22050, {"-c:a", "aac", "-f", "adts"});
}

std::filesystem::path make_flac_claiming_a_fifth(const std::filesystem::path& folder) {
    const auto path =
        make_audio(folder / "short_claim.flac", sine_input(440, 44100, SHORT_CLAIM_SECONDS), {"-ac", "2"});
    std::string bytes = tolvex::testing::read_file(path);
    // "fLaC", the STREAMINFO block's 4-byte header, then 10 bytes of sizes; the total is the 36 bits
    // after the 20 of the rate, 3 of the channels and 5 of the sample size.
    constexpr std::size_t TOTAL_AT = 4 + 4 + 13;
    EXPECT_GT(bytes.size(), TOTAL_AT + 5);
    EXPECT_EQ(bytes.substr(0, 4), "fLaC");
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[TOTAL_AT + i]));
    };
    const std::uint64_t total = (byte(0) & 0x0f) << 32 | byte(1) << 24 | byte(2) << 16 | byte(3) << 8 | byte(4);
    EXPECT_EQ(total, static_cast<std::uint64_t>(SHORT_CLAIM_SECONDS * 44100));
    // The total of 220500 (0x35D54) becomes 44100 (0xAC44), so the last three bytes go from 03 5D
    // 54 to 00 AC 44; the audio frames stay as encoded.
    const std::uint64_t claim = total / 5;
    // The upper four bits belong to the sample size and must survive the patch.
    bytes[TOTAL_AT] = static_cast<char>((byte(0) & 0xf0) | ((claim >> 32) & 0x0f));
    for (std::size_t i = 1; i <= 4; ++i)
        bytes[TOTAL_AT + i] = static_cast<char>((claim >> (8 * (4 - i))) & 0xff);
    tolvex::testing::write_file(path, bytes);
    return path;
}

std::filesystem::path make_vbr_mp3_without_length_frame(const std::filesystem::path& folder) {
    // The silence has to come first: its cheap opening frame is what misleads an estimate made
    // from the first bit rate.
    return make_audio(
        folder / "vbr.mp3",
        {"-f", "lavfi", "-i",
         "aevalsrc='if(lt(t,2),0,0.5*(random(0)-0.5)+0.3*sin(2*PI*440*t))':s=44100:d=" + std::to_string(VBR_SECONDS)},
        {"-ac", "2", "-c:a", "libmp3lame", "-q:a", "0", "-write_xing", "0"});
}

// A tone crosses zero twice per cycle, so 880 crossings in 44100 samples at 44.1 kHz give 440. The
// samples must be one channel's: interleaved stereo doubles the size but not the crossings, which
// halves the result. Zero counts as positive, so passing through it is one crossing.
double zero_crossing_frequency(const std::vector<float>& samples, double rate) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
            ++crossings;
    }
    return samples.empty() ? 0.0 : static_cast<double>(crossings) / 2.0 * rate / static_cast<double>(samples.size());
}

}  // namespace tolvex::audio::testing
