// What hostile covers cost: rows of image elements, each drawing its own copy of a picture made to
// take far more memory decoded than on disk, keep the process's peak resident memory under 300 MB.
// This executable runs these tests alone, so that the peak it reads is theirs.

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/image/image_store.h"
#include "hostile_png.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using tolvex::testing::PngLayout;
using tolvex::testing::solid_png;

constexpr long LIMIT_KB = 300 * 1024;
constexpr float ROW_COVER_PX = 38;

// The peak resident memory since the last reset_peak(), in KiB.
long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One row per file: a cover tile of the track list's size over a placeholder.
Element rows(const std::vector<std::string>& files) {
    Element list = box(style().grow(1).gap(2));
    for (std::size_t i = 0; i < files.size(); ++i)
        list.child(box(style().size(ROW_COVER_PX, ROW_COVER_PX).background(Rgba::from_rgb(0x00ff00)))
                       .child(image(files[i], ImageFit{ImageKind::Artwork, ROW_COVER_PX})
                                  .test_id("cover-" + std::to_string(i))
                                  .style(style().absolute().inset(0).object_fit(ObjectFit::Cover))));
    return list;
}

// Writes `count` copies of the pictures, in turn, each under its own name (so each is loaded anew).
std::vector<std::string> copies(const tolvex::testing::TempFolder& folder, const std::vector<std::string>& pictures,
                                int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const auto path = folder / ("cover-" + std::to_string(i) + ".png");
        tolvex::testing::write_file(path, pictures[std::size_t(i) % pictures.size()]);
        files.push_back(path.string());
    }
    return files;
}

std::vector<ImageLoadState> states(Harness& h, std::size_t count) {
    std::vector<ImageLoadState> found;
    for (std::size_t i = 0; i < count; ++i)
        found.push_back(image_state(h.find(by_test_id("cover-" + std::to_string(i))).id()));
    return found;
}

bool all_settled(Harness& h, std::size_t count) {
    for (const auto state : states(h, count))
        if (state == ImageLoadState::Loading)
            return false;
    return true;
}

TEST(ImageMemory, fifty_rows_of_hostile_8192_pixel_covers_stay_under_300_mb) {
    tolvex::testing::TempFolder folder("tolvex-hostile-covers");
    const auto files =
        copies(folder, {solid_png(8192, 8192, PngLayout::Plain), solid_png(8192, 8192, PngLayout::Interlaced)}, 50);
    Harness h({.width = 100, .height = 2100});
    reset_peak();
    h.mount([&] { return rows(files); });
    ASSERT_TRUE(h.wait_until([&] { return all_settled(h, files.size()); }, std::chrono::seconds(120)));
    h.settle();
    EXPECT_EQ(h.pixel(19, 19), QColor(0, 255, 0)) << "the placeholder shows";
    EXPECT_LT(peak_resident_kb(), LIMIT_KB);
    for (const auto state : states(h, files.size()))
        EXPECT_EQ(state, ImageLoadState::Failed) << "past the artwork cap, refused by the header";
}

TEST(ImageMemory, covers_just_under_the_artwork_cap_are_decoded_one_at_a_time_at_the_size_drawn) {
    tolvex::testing::TempFolder folder("tolvex-large-covers");
    // Interlaced: each must be decoded whole (64 MiB and more) before it can be made small.
    const auto files = copies(folder, {solid_png(4096, 4096, PngLayout::Interlaced)}, 12);
    Harness h({.width = 100, .height = 600});
    reset_peak();
    h.mount([&] { return rows(files); });
    ASSERT_TRUE(h.wait_until([&] { return all_settled(h, files.size()); }, std::chrono::seconds(120)));
    h.settle();
    for (const auto state : states(h, files.size()))
        EXPECT_EQ(state, ImageLoadState::Ready);
    EXPECT_EQ(h.pixel(19, 19), QColor(200, 30, 60)) << "the cover is drawn";
    EXPECT_LT(peak_resident_kb(), LIMIT_KB);
    // Each is kept at the size it is drawn (twice its 38 px for dense screens), not at 4096 x 4096.
    EXPECT_LE(cached_image_bytes(), files.size() * 76 * 76 * 4);
}

}  // namespace
