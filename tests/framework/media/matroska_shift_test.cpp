// A WebM presented from a point on, as FFmpeg reads the bytes served: clips made by ffmpeg with a key
// frame every 4 s or every second (with and without cues): the video runs from the last key frame at or
// before the point, the frames up to the point a tick apart from 0, no sound before the point, and
// the rest timed from just after them to the clip's end. Hostile bytes (cut files, no Matroska) give
// no plan or one within the bytes.

#include "framework/media/matroska_shift.h"

#include "audio/audio_fixtures.h"
#include "media_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace framework::media {
namespace {

using tolvex::testing::read_file;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

std::string presented(const std::string& bytes, const MatroskaShift& shift) {
    std::string out = bytes;
    apply_patches(shift.patches, 0, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

std::optional<MatroskaShift> plan(const std::string& bytes, double seconds) {
    const MatroskaReadAt read = [&bytes](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) -> std::int64_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
        std::copy_n(bytes.data() + offset, n, buffer);
        return static_cast<std::int64_t>(n);
    };
    return plan_matroska_shift(read, bytes.size(), seconds);
}

struct Packet {
    int stream = 0;
    double time = 0.0;
    bool is_key = false;
};

// The packets of a file as ffprobe reads them, in file order.
std::vector<Packet> packets_of(const std::filesystem::path& file) {
    const auto out = file.parent_path() / "packets.csv";
    EXPECT_EQ(
        tolvex::audio::testing::run_program({"ffprobe", "-v", "error", "-show_entries",
                                             "packet=stream_index,pts_time,flags", "-of", "csv=p=0", file.string()},
                                            out),
        0);
    std::vector<Packet> packets;
    std::istringstream lines(read_file(out));
    for (std::string line; std::getline(lines, line);) {
        Packet packet;
        char flags[8] = {};
        if (std::sscanf(line.c_str(), "%d,%lf,%7s", &packet.stream, &packet.time, flags) >= 2) {
            packet.is_key = flags[0] == 'K';
            packets.push_back(packet);
        }
    }
    return packets;
}

// 4 s of 25 frames a second, one key frame every 100 frames, with Opus sound (stream 1).
std::filesystem::path make_clip(const TempFolder& folder, const std::string& name, int gop) {
    return tolvex::audio::testing::make_audio(folder / name,
                                              {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=4", "-f",
                                               "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4"},
                                              {"-c:v", "libvpx", "-g", std::to_string(gop), "-c:a", "libopus"});
}

struct ShiftCase {
    const char* name;
    bool strip_cues;
    int gop;
    double point;
    double key;  // the last key frame at or before the point (ffmpeg times the video from 7 ms, Opus's delay)
};

const ShiftCase SHIFT_CASES[] = {
    {"one_key_frame", false, 100, 2.5, 0.007},
    {"one_key_frame_without_cues", true, 100, 2.5, 0.007},
    {"a_key_frame_each_second", false, 25, 2.5, 2.007},
    {"a_point_just_past_a_key_frame", false, 25, 3.01, 3.007},
    {"a_point_just_before_a_key_frame", false, 25, 3.0, 2.007},
};

class Shift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(Shift, serves_the_point_right_after_the_frames_that_lead_to_it) {
    const ShiftCase& c = GetParam();
    TempFolder folder("tolvex-matroska-shift");
    const auto clip = make_clip(folder, "clip.webm", c.gop);
    if (c.strip_cues) {
        ASSERT_TRUE(tolvex::testing::strip_matroska_cues(clip));
    }
    const std::string bytes = read_file(clip);
    const auto shift = plan(bytes, c.point);
    ASSERT_TRUE(shift);
    EXPECT_DOUBLE_EQ(shift->start_seconds, c.point);
    const double lead_in_frames = std::ceil((c.point - c.key) * 25);
    EXPECT_NEAR(shift->lead_in_seconds, lead_in_frames / 1000, 0.0015);
    write_file(folder / "shifted.webm", presented(bytes, *shift));
    const std::vector<Packet> packets = packets_of(folder / "shifted.webm");
    ASSERT_FALSE(packets.empty());
    // The key frame first, at 0; the frames up to the point a tick apart; no sound before the point.
    EXPECT_EQ(packets.front().stream, 0);
    EXPECT_TRUE(packets.front().is_key);
    EXPECT_DOUBLE_EQ(packets.front().time, 0.0);
    double last_video = -1.0;
    std::size_t video = 0;
    for (const Packet& packet : packets) {
        EXPECT_GE(packet.time, 0.0);
        if (packet.stream == 0) {
            EXPECT_GT(packet.time, last_video);
            last_video = packet.time;
            ++video;
        } else {
            EXPECT_GE(packet.time, shift->lead_in_seconds - 0.021) << "sound before the point";
        }
    }
    // Every frame from the key frame to the end, the last where the clip ends less the point.
    EXPECT_NEAR(static_cast<double>(video), (4.0 - c.key) * 25, 1.0);
    EXPECT_NEAR(last_video, 3.967 - c.point + shift->lead_in_seconds, 0.002);
}

INSTANTIATE_TEST_SUITE_P(MatroskaShift, Shift, ::testing::ValuesIn(SHIFT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatroskaShift, a_point_at_the_start_changes_nothing_and_what_is_not_matroska_has_no_plan) {
    TempFolder folder("tolvex-matroska-shift");
    const std::string bytes = read_file(make_clip(folder, "clip.webm", 100));
    const auto start = plan(bytes, 0.0);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->patches.empty());
    EXPECT_FALSE(plan("not a matroska file at all", 1.0));
    EXPECT_FALSE(plan(bytes.substr(0, 40), 1.0)) << "cut in its header";
    EXPECT_FALSE(plan(bytes, std::nan("")));
    // Cut anywhere, the plan is one of the whole file's or none, and never reaches past the bytes.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 997) {
        const auto part = plan(bytes.substr(0, cut), 2.5);
        if (part) {
            for (const BytePatch& patch : part->patches)
                EXPECT_LE(patch.offset + patch.bytes.size(), cut);
        }
    }
}

}  // namespace
}  // namespace framework::media
