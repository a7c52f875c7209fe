// The skin text fuzz entry on region, colour and playlist files (with invalid UTF-8 and NULs), cut and
// flipped.

#include "skins/fuzz/fuzz_inputs.h"

#include <gtest/gtest.h>

// Defined in another source and called here like a plain function; C linkage makes the two names
// match.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::testing {
namespace {

TEST(SkinTextFuzzEntry, SurvivesCutAndFlippedTextFiles) {
    using namespace std::string_literals;
    // The s suffix keeps the leading NUL, where a plain literal would end at once. The count is
    // too large for 64 bits.
    std::string many_points = "\0[Normal]\nNumPoints=99999999999999999999,3\nPointList="s;
    for (int i = 0; i < 12'000; ++i)
        many_points += std::to_string(i % 300) + "," + std::to_string(i % 100) + " ";
    // One literal is split after \x01 because a hex escape would otherwise swallow the digits that
    // follow.
    const std::vector<std::string> samples = {
        "\0[Normal]\r\nNumPoints=4,4\r\nPointList=0,0 10,0 10,10 0,10, 2.5,2.5 4,2.5 4,4 2.5,4\r\n[WindowShade]\n"s,
        "\0[equalizer]\nnumpoints=3\npointlist=0 0, 1e39 0, nan 5\n"s,
        many_points,
        "\x01"
        "0,0,0, // background\n24,33,41\n\xff\xfe,\0,3\n255,255,255\n"s,
        "\x02[Text]\nNormal=#00FF00\nCurrent=#FFFFFF\nNormalBG=#000000\nSelectedBG=#0000C6\nFont=Ar\xc3ial\0\n"s,
    };
    // Returning 0 is the smaller part; the inputs must also not crash the reader.
    for (const std::string& input : damaged_variants(samples, 60))
        EXPECT_EQ(run_entry(LLVMFuzzerTestOneInput, input), 0);
}

}  // namespace
}  // namespace tolvex::testing
