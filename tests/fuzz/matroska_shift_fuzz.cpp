// The plan that presents a WebM video from a point on, over any bytes: the input's first byte picks the
// point (a tenth of a second a step), the rest is the file. Promises held: no read outside the file;
// every patch lies inside the file, the patches are in file order and none overlaps the next; the start
// is the point asked (or 0 for the file as it is) and its lead-in is not negative.

#include "framework/media/matroska_shift.h"
#include "fuzz/support/fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace media = framework::media;
using tolvex::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const double seconds = data[0] / 10.0;
    // A copy of exactly the file's bytes, so that a read past them is seen by the sanitizer.
    const std::vector<std::uint8_t> file(data + 1, data + size);
    const media::MatroskaReadAt read = [&file](std::uint64_t offset, std::uint8_t* buffer,
                                               std::size_t length) -> std::int64_t {
        if (offset >= file.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(length, file.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, file.data() + offset, n);
        return static_cast<std::int64_t>(n);
    };
    const auto shift = media::plan_matroska_shift(read, file.size(), seconds);
    if (!shift)
        return 0;
    check(shift->start_seconds == 0.0 || shift->start_seconds <= seconds + 1e-6, "a start past the point asked");
    check(shift->lead_in_seconds >= 0.0, "a negative lead-in");
    std::uint64_t end = 0;
    for (const media::BytePatch& patch : shift->patches) {
        check(!patch.bytes.empty(), "an empty patch");
        check(patch.offset >= end, "patches out of order or overlapping");
        check(patch.offset + patch.bytes.size() <= file.size(), "a patch past the file");
        end = patch.offset + patch.bytes.size();
    }
    std::vector<std::uint8_t> served(file);
    media::apply_patches(shift->patches, 0, served.data(), served.size());
    return 0;
}
