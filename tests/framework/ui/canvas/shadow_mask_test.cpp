// A mask row stretched along x: for every reduction, short and long rows and every range of device
// columns, each column is the bilinear blend of the two mask pixels around its centre, exactly as the
// weights say (the end pixel takes all past the ends), and nothing outside the range is written.

#include "framework/ui/canvas/shadow_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace framework::ui::canvas {
namespace {

// Column x's centre x + 0.5 lies at (2x + 1 - f) / 2f mask pixels past the first mask pixel's centre.
std::uint32_t expected_column(const std::vector<std::uint16_t>& in, int shift, int x) {
    const int factor = 1 << shift;
    const int unit = 2 * factor;
    const int position = 2 * x + 1 - factor;
    const int index = position < 0 ? -1 : position / unit;
    const int weight = position - index * unit;
    const int last = static_cast<int>(in.size()) - 1;
    const std::uint32_t left = in[static_cast<std::size_t>(std::clamp(index, 0, last))];
    const std::uint32_t right = in[static_cast<std::size_t>(std::clamp(index + 1, 0, last))];
    return left * static_cast<std::uint32_t>(unit - weight) + right * static_cast<std::uint32_t>(weight);
}

TEST(ShadowMaskStretch, EveryColumnIsTheBlendOfItsTwoMaskPixels) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(0, 255 * 256);
    constexpr std::uint32_t UNTOUCHED = 0xdeadbeef;
    for (int shift = 0; shift <= 4; ++shift) {
        for (const int mask_width : {1, 2, 3, 7, 16}) {
            std::vector<std::uint16_t> in(static_cast<std::size_t>(mask_width));
            // Ends, full coverage, falling and rising steps between neighbours.
            for (int k = 0; k < mask_width; ++k)
                in[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(k == 0                ? 255 * 256
                                                                             : k == mask_width - 1 ? 0
                                                                                                   : value(random));
            const int device_width = mask_width << shift;
            for (int first = 0; first < device_width; ++first) {
                for (int last = first; last < device_width; ++last) {
                    std::vector<std::uint32_t> out(static_cast<std::size_t>(device_width), UNTOUCHED);
                    stretch_mask_row(in.data(), mask_width, shift, out.data(), first, last);
                    for (int x = 0; x < device_width; ++x) {
                        const std::uint32_t expected =
                            x >= first && x <= last ? expected_column(in, shift, x) : UNTOUCHED;
                        ASSERT_EQ(out[static_cast<std::size_t>(x)], expected)
                            << "shift " << shift << " mask width " << mask_width << " columns " << first << "-" << last
                            << " at " << x;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace framework::ui::canvas
