// The skin file fuzz entry on a complete generated skin and a small one, cut and flipped.

#include "skins/fuzz/fuzz_inputs.h"
#include "skins/support/skin_fixture.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::testing {
namespace {

TEST(SkinArchiveFuzzEntry, SurvivesCutAndFlippedSkins) {
    const std::string complete = make_zip(complete_skin_entries());
    const std::string small =
        make_zip({ZipEntrySpec{"Skin/MAIN.BMP", write_image(patterned_sheet(skins::Sheet::Main, 2), ImageFormat::Bmp1)},
                  ZipEntrySpec{"region.txt", "[Normal]\nNumPoints=4\nPointList=0,0,275,0,275,116,0,116\n"},
                  ZipEntrySpec{"viscolor.txt", "0,0,0\n24,33,41\n"},
                  ZipEntrySpec{"pledit.txt", "[Text]\nNormal=#00FF00\nFont=Arial\n"}});
    for (const std::string& input : damaged_variants({small, complete}, 40))
        EXPECT_EQ(run_entry(LLVMFuzzerTestOneInput, input), 0);
}

}  // namespace
}  // namespace tolvex::testing
