#pragma once
// MatroskaShift: a WebM (Matroska) video presented from a point on, for a player that cannot seek in
// it (Qt 6.4's FFmpeg back end clamps every seek to the length it reads from the streams, and Matroska
// states none there). The file's bytes are served with a few changed: the clusters before the one that
// holds the last key frame of the video at or before the point become one Void element, which a demuxer
// skips; the video frames from that key frame up to the point are timed one tick apart from 0, so that
// they are decoded and pass in an instant; the sound before the point becomes Void; and everything from
// the point on is timed from just after those frames (its clusters' timestamps moved back, the blocks
// of a cluster that starts before the point timed one by one). Times never fall below 0, which FFmpeg's
// Matroska reader would not time at all.
// The plan is read from the file's element headers alone: the segment's Info (its timestamp scale) and
// Tracks (which track is video), and the clusters' headers, timestamps and block headers up to the
// point. Pure over a reader; any thread. Outside input: sizes are checked against the file, and the
// counts of clusters and blocks looked at are capped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace framework::media {

// Reads up to `size` bytes at `offset`; the count read (0 at the end) or a negative value on an error.
using MatroskaReadAt = std::function<std::int64_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)>;

// Caps on what one plan looks at: past them there is no plan, and the player starts from the beginning.
inline constexpr std::size_t MATROSKA_MAX_CLUSTERS = 1'000'000;
inline constexpr std::size_t MATROSKA_MAX_BLOCKS = 4'000'000;
// The bytes read for one plan (the walk runs when the user seeks, on the thread that asked): a file of
// clusters of unknown size is read through to its end, one that states their sizes a header a cluster.
inline constexpr std::uint64_t MATROSKA_MAX_READ_BYTES = 64ull * 1024 * 1024;

// Bytes of the file served in place of its own.
struct BytePatch {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const BytePatch&) const = default;
};

struct MatroskaShift {
    double start_seconds = 0.0;      // the point of the file
    double lead_in_seconds = 0.0;    // where the point plays: after the frames that lead up to it
    std::vector<BytePatch> patches;  // in file order, none overlapping
};

// The plan for presenting the file of `size` bytes from `seconds` on; none when the bytes are no
// Matroska file with a video track and clusters, or a cap is reached. A point before the first key
// frame gives a plan with no patches and a start of 0: the file as it is.
[[nodiscard]] std::optional<MatroskaShift> plan_matroska_shift(const MatroskaReadAt& read, std::uint64_t size,
                                                               double seconds);

// Copies the patches' bytes over `buffer`, which holds `length` bytes of the file from `offset`.
void apply_patches(const std::vector<BytePatch>& patches, std::uint64_t offset, std::uint8_t* buffer,
                   std::size_t length);

}  // namespace framework::media
