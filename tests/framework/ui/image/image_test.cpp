// Images: addresses (files, file:// with a literal path, http(s); other schemes refused), decoding by
// content under the caps, images from raw RGBA, and image elements whose placeholder stays visible while
// loading and after a failure; a cover of the data folder is read through the folder's handle, never a link,
// and one the system could not read this time is read again by the next request.

#include "framework/core/data_folder.h"
#include "framework/core/private_folder.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/image/image_address.h"
#include "framework/ui/image/image_decode.h"
#include "support/image_bytes.h"
#include "support/failing_calls.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// A GIF of one 1x1 frame at (1000, 1000) on a logical screen of `width` x `height`: Qt's size query
// reports the screen clipped to the frame's right edge. The frame's pixel data may be cut off, so that
// only the headers can be read.
enum class GifData { Whole, CutAfterFrameHeader };
std::string gif_bytes(int width, int height, GifData data) {
    std::string bytes = "GIF89a";
    const auto le16 = [&](int value) {
        bytes += char(value & 0xff);
        bytes += char((value >> 8) & 0xff);
    };
    le16(width);
    le16(height);
    bytes += std::string("\x80\x00\x00", 3);              // a global table of two colours
    bytes += std::string("\x00\x00\x00\xff\xff\xff", 6);  // black, white
    bytes += ',';
    for (const int value : {1000, 1000, 1, 1})
        le16(value);
    bytes += '\0';
    if (data == GifData::Whole)
        bytes += std::string("\x02\x02\x44\x01\x00", 5);  // LZW: clear, colour 0, end
    bytes += ';';
    return bytes;
}

struct AddressCase {
    const char* name;
    const char* address;
    bool accepted;
    ImageAddress::Kind kind;
    const char* location;
};

constexpr AddressCase ADDRESS_CASES[] = {
    {"plain_path", "/covers/a b.png", true, ImageAddress::Kind::File, "/covers/a b.png"},
    {"file_address_keeps_its_literal_path", "file:///covers/a%20b.png", true, ImageAddress::Kind::File,
     "/covers/a%20b.png"},
    {"https", "https://example.org/c.jpg", true, ImageAddress::Kind::Http, "https://example.org/c.jpg"},
    {"http_in_upper_case", "HTTP://example.org/c.jpg", true, ImageAddress::Kind::Http, "HTTP://example.org/c.jpg"},
    {"data_scheme_is_refused", "data:image/png;base64,AAAA", false, ImageAddress::Kind::File, ""},
    {"ftp_is_refused", "ftp://example.org/c.jpg", false, ImageAddress::Kind::File, ""},
    {"control_characters_are_refused", "/covers/a\nb.png", false, ImageAddress::Kind::File, ""},
    {"empty_is_refused", "", false, ImageAddress::Kind::File, ""},
};

class ImageAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ImageAddresses, are_classified_or_refused) {
    const AddressCase& c = GetParam();
    const auto parsed = parse_image_address(c.address);
    ASSERT_EQ(parsed.has_value(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->location, c.location);
    }
}

INSTANTIATE_TEST_SUITE_P(Image, ImageAddresses, ::testing::ValuesIn(ADDRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecode, decodes_by_content_whatever_the_name_and_refuses_what_passes_the_caps) {
    tolvex::testing::TempFolder folder;
    const auto path = folder / "picture.bmp";  // a PNG under a BMP name
    tolvex::testing::write_file(path, tolvex::testing::solid_image_bytes(8, 4, Qt::red));
    const auto decoded = read_image_file(path.string(), ImageLimits{});
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->size(), QSize(8, 4));

    ImageLimits few_pixels;
    few_pixels.max_pixels = 31;
    const auto past_the_pixels = decode_image(tolvex::testing::solid_image_bytes(8, 4, Qt::red), few_pixels);
    ASSERT_FALSE(past_the_pixels.has_value());
    EXPECT_EQ(past_the_pixels.error().kind, ImageErrorKind::OverSizeCap);
    few_pixels.max_pixels = 32;
    EXPECT_TRUE(decode_image(tolvex::testing::solid_image_bytes(8, 4, Qt::red), few_pixels).has_value());

    ImageLimits few_bytes;
    const std::string bytes = tolvex::testing::solid_image_bytes(8, 4, Qt::red);
    few_bytes.max_bytes = bytes.size() - 1;
    const auto past_the_bytes = decode_image(bytes, few_bytes);
    ASSERT_FALSE(past_the_bytes.has_value());
    EXPECT_EQ(past_the_bytes.error().kind, ImageErrorKind::OverByteCap);
    const auto not_an_image = decode_image("not an image at all", ImageLimits{});
    ASSERT_FALSE(not_an_image.has_value());
    EXPECT_EQ(not_an_image.error().kind, ImageErrorKind::NotAnImage);
    const auto missing = read_image_file((folder / "missing.png").string(), ImageLimits{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, ImageErrorKind::Unreadable);
}

// A BMP header (no pixels) that claims the given size, 24 bits a pixel.
std::string bmp_header_claiming(std::int32_t width, std::int32_t height) {
    std::string bytes(54, '\0');
    auto put = [&bytes](std::size_t at, std::uint32_t value, int width_bytes) {
        for (int i = 0; i < width_bytes; ++i)
            bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return bytes;
}

TEST(ImageDecodeRgba, gives_straight_rgba_rows_and_refuses_a_side_past_the_cap) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(200, 100, 50, 128));
    picture.setPixelColor(2, 1, QColor(1, 2, 3, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const auto rgba = decode_image_rgba(png.toStdString(), ImageLimits{});
    ASSERT_TRUE(rgba.has_value()) << rgba.error();
    EXPECT_EQ(rgba->width, 3u);
    EXPECT_EQ(rgba->height, 2u);
    ASSERT_EQ(rgba->bytes.size(), 3u * 2u * 4u);
    // Not premultiplied: the colour keeps its value beside a half alpha.
    EXPECT_EQ(std::vector<std::uint8_t>(rgba->bytes.begin(), rgba->bytes.begin() + 4),
              (std::vector<std::uint8_t>{200, 100, 50, 128}));
    EXPECT_EQ(std::vector<std::uint8_t>(rgba->bytes.end() - 4, rgba->bytes.end()),
              (std::vector<std::uint8_t>{1, 2, 3, 255}));

    ImageLimits skin_like;
    skin_like.max_side = 4096;
    EXPECT_TRUE(decode_image_rgba(tolvex::testing::solid_image_bytes(4096, 1, Qt::red), skin_like).has_value());
    EXPECT_FALSE(decode_image_rgba(tolvex::testing::solid_image_bytes(4097, 1, Qt::red), skin_like).has_value());
    EXPECT_FALSE(decode_image_rgba(tolvex::testing::solid_image_bytes(1, 4097, Qt::red), skin_like).has_value());
    // A header that claims 60,000 × 60,000 pixels is refused before any pixel is decoded.
    EXPECT_FALSE(decode_image_rgba(bmp_header_claiming(60'000, 60'000), skin_like).has_value());
    EXPECT_FALSE(decode_image_rgba(bmp_header_claiming(4097, 1), skin_like).has_value());
}

TEST(ImageDecode, holds_a_gif_to_the_caps_by_its_screen_not_its_first_frame) {
    ImageLimits limits;
    limits.max_pixels = 2'500'000;  // the size query's 1001 x 2000 fits, the screen's 3000 x 2000 does not
    // Within the caps the frame is painted on the whole screen.
    const auto small = decode_image(gif_bytes(1200, 2000, GifData::Whole), limits);
    ASSERT_TRUE(small.has_value()) << small.error();
    EXPECT_EQ(small->size(), QSize(1200, 2000));
    // Beyond them the header alone refuses it, before the screen's canvas is allocated: even a file whose
    // pixels could not be decoded is refused for its size.
    for (const GifData data : {GifData::Whole, GifData::CutAfterFrameHeader}) {
        const auto large = decode_image(gif_bytes(3000, 2000, data), limits);
        ASSERT_FALSE(large.has_value());
        EXPECT_EQ(large.error().kind, ImageErrorKind::OverSizeCap);
        EXPECT_EQ(large.error().message, "the image is too large: 3000 x 2000 pixels");
    }
    limits.max_pixels = ImageLimits{}.max_pixels;
    limits.max_side = 2999;
    EXPECT_EQ(decode_image(gif_bytes(3000, 2000, GifData::CutAfterFrameHeader), limits).error(),
              (ImageError{ImageErrorKind::OverSizeCap, "the image is too large: 3000 x 2000 pixels"}));
}

TEST(ImageFromRgba, wraps_an_exact_buffer_and_refuses_a_wrong_length) {
    auto bytes =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128});
    const auto image = image_from_rgba(2, 1, bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->qimage().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image->qimage().constBits(), bytes->data());  // shared, not copied
    const auto again = image_from_rgba(2, 1, bytes);
    EXPECT_NE(image->identity(), again->identity());
    EXPECT_FALSE(image_from_rgba(3, 1, bytes).has_value());
}

// An image over a placeholder box: the placeholder's colour shows where the image is not.
Element image_over_placeholder(std::string address) {
    return box(style().grow(1).background(WHITE).padding(10))
        .child(box(style().size(40, 40).background(Rgba::from_rgb(0x00ff00)))
                   .child(image(std::move(address))
                              .test_id("cover")
                              .style(style().absolute().inset(0).object_fit(ObjectFit::Cover))));
}

TEST(ImageElement, a_file_image_covers_its_placeholder_once_loaded) {
    Harness h({.width = 60, .height = 60});
    tolvex::testing::TempFolder folder;
    const auto path = folder / "cover.png";
    tolvex::testing::write_file(path, tolvex::testing::solid_image_bytes(10, 20, Qt::red));
    h.mount([&] { return image_over_placeholder("file://" + path.string()); });
    ASSERT_TRUE(h.wait_until([] { return true; }));
    const Element cover = h.find(by_test_id("cover"));
    EXPECT_EQ(image_state(cover.id()), ImageLoadState::Ready);
    EXPECT_EQ(natural_size(cover.id()), (layout::Size{10, 20}));
    EXPECT_EQ(h.pixel(30, 30), QColor(255, 0, 0));
    EXPECT_EQ(h.pixel(11, 11), QColor(255, 0, 0));  // cover fills the whole box
}

TEST(ImageElement, a_missing_file_leaves_the_placeholder_visible) {
    Harness h({.width = 60, .height = 60});
    h.mount([&] { return image_over_placeholder("/no/such/cover.png"); });
    h.settle();
    EXPECT_EQ(image_state(h.find(by_test_id("cover")).id()), ImageLoadState::Failed);
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 255, 0));
}

// The picture an image element shows once its load ended: its state and the colour at its centre.
std::pair<ImageLoadState, QColor> shown_picture(const std::string& address) {
    Harness h({.width = 60, .height = 60});
    h.mount([&] { return image_over_placeholder(address); });
    const Element cover = h.find(by_test_id("cover"));
    EXPECT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
    return {image_state(cover.id()), h.pixel(30, 30)};
}

// A cover is the program's own file: read through the data folder's handle, so a cover swapped for a
// link to another picture, another user's file in its place, or a data folder swapped for a link after
// the start never puts a stranger's picture on screen.
TEST(ImageElement, a_cover_in_the_data_folder_is_read_through_its_handle_never_through_a_link) {
    tolvex::testing::TempFolder root("tolvex-cover-swap");
    const auto data = root / "data";
    const tolvex::testing::ScopedVariable variable("TOLVEX_DATA_DIR", data.string());
    core::reset_data_folder_for_tests();
    ASSERT_TRUE(core::private_folder("Covers").has_value());
    const auto write_picture = [](const std::filesystem::path& path, QColor colour) {
        tolvex::testing::write_file(path, tolvex::testing::solid_image_bytes(4, 4, colour));
        ::chmod(path.c_str(), 0600);
    };
    const QColor red(255, 0, 0);
    const QColor placeholder(0, 255, 0);
    write_picture(data / "Covers" / "kept.img", Qt::red);
    write_picture(root / "stranger.png", Qt::blue);
    std::filesystem::create_symlink(root / "stranger.png", data / "Covers" / "linked.img");
    EXPECT_EQ(shown_picture((data / "Covers" / "kept.img").string()), std::pair(ImageLoadState::Ready, red));
    EXPECT_EQ(shown_picture("file://" + (data / "Covers" / "linked.img").string()),
              std::pair(ImageLoadState::Failed, placeholder));
    if (::geteuid() == 0) {
        write_picture(data / "Covers" / "theirs.img", Qt::blue);
        ASSERT_EQ(::chown((data / "Covers" / "theirs.img").c_str(), 4242, 4242), 0);
        EXPECT_EQ(shown_picture((data / "Covers" / "theirs.img").string()),
                  std::pair(ImageLoadState::Failed, placeholder));
    }

    // The data folder's path now leads to another folder, with a picture of the same name.
    const auto theirs = root / "theirs";
    write_picture(theirs / "Covers" / "kept.img", Qt::blue);
    std::filesystem::rename(data, root / "data-moved");
    std::filesystem::create_directory_symlink(theirs, data);
    EXPECT_EQ(shown_picture((data / "Covers" / "kept.img").string()), std::pair(ImageLoadState::Ready, red));
    std::filesystem::remove(data);
    std::filesystem::rename(root / "data-moved", data);
    core::reset_data_folder_for_tests();
}

TEST(ImageElement, a_cover_the_system_could_not_read_this_time_is_read_again_by_the_next_request) {
    tolvex::testing::TempFolder root("tolvex-cover-busy");
    const tolvex::testing::ScopedVariable variable("TOLVEX_DATA_DIR", (root / "data").string());
    core::reset_data_folder_for_tests();
    ASSERT_TRUE(core::private_folder("Covers").has_value());
    const auto path = root / "data" / "Covers" / "busy.img";
    tolvex::testing::write_file(path, tolvex::testing::solid_image_bytes(4, 4, Qt::red));
    ::chmod(path.c_str(), 0600);
    Harness h({.width = 60, .height = 60});
    const auto shown = [&] {
        h.mount([&] { return image_over_placeholder(path.string()); });
        const Element cover = h.find(by_test_id("cover"));
        EXPECT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
        return image_state(cover.id());
    };
    {
        // Its open fails as on a system out of descriptors.
        tolvex::testing::FailingCalls calls;
        calls.fail_named(core::sys::Call::Open, "busy.img", EMFILE);
        EXPECT_EQ(shown(), ImageLoadState::Failed);
        ASSERT_TRUE(calls.has_failed());
    }
    EXPECT_EQ(shown(), ImageLoadState::Ready);
    EXPECT_EQ(h.pixel(30, 30), QColor(255, 0, 0));
    core::reset_data_folder_for_tests();
}

TEST(ImageElement, pixels_in_memory_scale_with_nearest_neighbours_when_pixelated) {
    Harness h({.width = 40, .height = 20});
    auto bytes =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    h.mount([&] {
        return box(style().grow(1)).child(image(*image_from_rgba(2, 1, bytes)).style(style().size(40, 20).pixelated()));
    });
    EXPECT_EQ(h.pixel(19, 10), QColor(255, 0, 0));
    EXPECT_EQ(h.pixel(20, 10), QColor(0, 0, 255));
}

}  // namespace
