// Pictures decoded for the way they are drawn: artwork under a much lower pixel cap than backgrounds
// (refused by the header alone), every picture decoded no larger than it is drawn with its ratio kept,
// and an image element that still lays out and fits by the picture's own size.

#include "framework/ui/image/image_fit.h"

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/image/image_decode.h"
#include "framework/ui/image/image_probe.h"
#include "hostile_png.h"
#include "support/image_bytes.h"
#include "support/temp_folder.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using tolvex::testing::PngLayout;
using tolvex::testing::solid_png;

TEST(ImageFit, artwork_has_a_much_lower_pixel_cap_than_a_background) {
    // Only the header is read: an 8192 x 4096 picture (at the background cap) is never decoded here.
    const std::string huge = solid_png(8192, 4096, PngLayout::Plain);
    // A drawn side of 0 means that no drawn size is known, so the refusal below comes from the
    // kind's own cap.
    const ImageLimits artwork = limits_for(ImageLimits{}, ImageKind::Artwork, 0);
    const auto as_artwork = probe_image(huge, artwork);
    ASSERT_FALSE(as_artwork.has_value());
    EXPECT_EQ(as_artwork.error().kind, ImageErrorKind::OverSizeCap);
    EXPECT_EQ(as_artwork.error().message, "the image is too large: 8192 x 4096 pixels");
    // Decoding applies the cap itself, so a caller that did not probe first is refused too.
    EXPECT_FALSE(decode_image(huge, artwork).has_value());
    const auto as_background = probe_image(huge, limits_for(ImageLimits{}, ImageKind::Background, 0));
    ASSERT_TRUE(as_background.has_value()) << as_background.error();
    EXPECT_EQ(*as_background, QSize(8192, 4096));
    // Bytes that are no picture get their own error kind, distinct from a picture that is too
    // large.
    const auto not_an_image = probe_image("not an image at all", artwork);
    ASSERT_FALSE(not_an_image.has_value());
    EXPECT_EQ(not_an_image.error().kind, ImageErrorKind::NotAnImage);
}

// The kind and drawn side given to limits_for, and the size that a 2400 x 1200 picture must then
// be decoded to. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct DecodedSizeCase {
    const char* name;
    ImageKind kind;
    int drawn_side;
    QSize expected;
};

// The source is twice as wide as high, so each expected height is half the width: drawn at 100, it
// becomes 100 x 1200 * 100 / 2400 = 50. Artwork stops at 1024 both when no size is given and when
// 4000 is asked for, while a background without a drawn size stays at 2400 x 1200.
const DecodedSizeCase DECODED_SIZE_CASES[] = {
    {"artwork_at_the_drawn_size", ImageKind::Artwork, 100, QSize(100, 50)},
    {"artwork_without_a_drawn_size_stops_at_its_bound", ImageKind::Artwork, 0, QSize(1024, 512)},
    {"a_drawn_size_larger_than_the_bound", ImageKind::Artwork, 4000, QSize(1024, 512)},
    {"a_background_without_a_drawn_size_keeps_its_own_size", ImageKind::Background, 0, QSize(2400, 1200)},
    {"a_background_at_the_drawn_size", ImageKind::Background, 600, QSize(600, 300)},
};

class DecodedSizes : public ::testing::TestWithParam<DecodedSizeCase> {};

TEST_P(DecodedSizes, are_no_larger_than_drawn_and_keep_the_ratio) {
    // Static, so that the cases run in one process share the encoded pictures instead of building
    // them again.
    static const std::string plain = tolvex::testing::solid_image_bytes(2400, 1200, Qt::blue);
    // Interlaced: the decoder cannot scale while reading, so the picture is scaled after.
    static const std::string interlaced = solid_png(2400, 1200, PngLayout::Interlaced);
    for (const std::string* bytes : {&plain, &interlaced}) {
        const auto decoded = decode_image(*bytes, limits_for(ImageLimits{}, GetParam().kind, GetParam().drawn_side));
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(decoded->size(), GetParam().expected);
        // Whether scaled while reading or afterwards, the result must have the same pixel format.
        EXPECT_EQ(decoded->format(), QImage::Format_ARGB32_Premultiplied);
    }
}

INSTANTIATE_TEST_SUITE_P(ImageFit, DecodedSizes, ::testing::ValuesIn(DECODED_SIZE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture is decoded for a side of 40 but is 400 x 800 on disk. Layout must go on using the
// size on disk, while drawing stretches the smaller copy over the box.
TEST(ImageFit, a_picture_decoded_at_its_drawn_size_keeps_its_natural_size_and_fills_its_box) {
    Harness h({.width = 60, .height = 60});
    tolvex::testing::TempFolder folder;
    const auto path = folder / "large.png";
    tolvex::testing::write_file(path, tolvex::testing::solid_image_bytes(400, 800, Qt::red));
    h.mount([&] {
        // The padding of 10 puts the green box at pixels 10 to 49 in both directions; green
        // showing through would mean that the picture does not cover it.
        return box(style().grow(1).background(Rgba::from_rgb(0xffffff)).padding(10))
            .child(box(style().size(40, 40).background(Rgba::from_rgb(0x00ff00)))
                       .child(image(path.string(), ImageFit{ImageKind::Artwork, 40})
                                  .test_id("cover")
                                  .style(style().absolute().inset(0).object_fit(ObjectFit::Cover))));
    });
    const Element cover = h.find(by_test_id("cover"));
    // Waits for the end of loading, not for Ready, so that a failed load is reported by the state
    // check below instead of running into the time limit.
    ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
    h.settle();
    ASSERT_EQ(image_state(cover.id()), ImageLoadState::Ready);
    EXPECT_EQ(natural_size(cover.id()), (layout::Size{400, 800}));
    // Both points lie one pixel inside opposite corners of the box. Covering it takes a scale of
    // 40 / 400, which makes the picture 40 x 80 and crops its height; fitted inside the box it
    // would be only 20 x 40 and could not reach both corners.
    EXPECT_EQ(h.pixel(11, 11), QColor(255, 0, 0));
    EXPECT_EQ(h.pixel(48, 48), QColor(255, 0, 0));
}

}  // namespace
