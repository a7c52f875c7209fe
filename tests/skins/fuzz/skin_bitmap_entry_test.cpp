// The skin sheet fuzz entry on a sheet in every form the reader takes, cut and flipped.

#include "skins/fuzz/fuzz_inputs.h"
#include "skins/support/skin_fixture.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::testing {
namespace {

TEST(SkinBitmapFuzzEntry, SurvivesCutAndFlippedSheetsOfEveryForm) {
    std::vector<std::string> samples;
    for (ImageFormat format :
         {ImageFormat::Bmp1, ImageFormat::Bmp4, ImageFormat::Bmp8, ImageFormat::Bmp24, ImageFormat::Bmp32,
          ImageFormat::Rle4, ImageFormat::Rle8, ImageFormat::Bmp24TopDown, ImageFormat::Png})
        samples.push_back(write_image(patterned_sheet(skins::Sheet::CButtons, 2), format));
    for (const std::string& input : damaged_variants(samples, 30))
        EXPECT_EQ(run_entry(LLVMFuzzerTestOneInput, input), 0);
}

}  // namespace
}  // namespace tolvex::testing
