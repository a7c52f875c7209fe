// The skin loader and its definition model: the base merged under the skin, aliases, containers by id,
// bitmap sizes, the drawn "sys:" images, decoded images and their caps, missing pictures said once, script
// and font files, previews.

#include "wal/archive/skin_loader.h"

#include "framework/log/log.h"
#include "support/image_bytes.h"
#include "support/zip_fixture.h"
#include "wal/archive/base_definitions.h"
#include "wal/archive/skin_includes.h"
#include "wal/preview/skin_preview.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tolvex::wal::archive {
namespace {

using model::PixelSize;
using model::SkinModel;
using testing::make_zip;
using testing::ZipEntrySpec;

std::string encoded_image(int width, int height, const char* format, QColor colour = QColor(10, 200, 30)) {
    std::string bytes = tolvex::testing::solid_image_bytes(width, height, colour, format);
    // Encoding gives no bytes if Qt has no writer for the format. Saying so here keeps an empty
    // file from going into the archive and failing later, far from the cause.
    EXPECT_FALSE(bytes.empty()) << format;
    return bytes;
}

// Qt reads GIF but does not write it: the smallest valid GIF, one white pixel.
std::string one_pixel_gif() {
    static constexpr unsigned char GIF[] = {'G', 'I',  'F',  '8',  '9', 'a', 1, 0,   1, 0, 0x80, 0,
                                            0,   0xFF, 0xFF, 0xFF, 0,   0,   0, ',', 0, 0, 0,    0,
                                            1,   0,    1,    0,    0,   2,   2, 'D', 1, 0, ';'};
    // The length is passed because the array holds zero bytes, and a string built from the pointer
    // alone would stop at the first of them.
    return std::string(reinterpret_cast<const char*>(GIF), sizeof GIF);
}

// ASSERT cannot be used in a function that returns a value, so a failed load is recorded with
// EXPECT and an empty model goes back. The calling test then runs on and reports its own failures
// after the message printed here.
SkinModel loaded(const std::vector<ZipEntrySpec>& entries) {
    auto skin = load_wal_skin(make_zip(entries));
    EXPECT_TRUE(skin.has_value()) << (skin ? "" : skin.error().message);
    return skin ? std::move(*skin) : SkinModel{};
}

std::array<std::uint8_t, 4> pixel_at(const model::SkinImage& image, std::uint32_t column, std::uint32_t row) {
    // Pixels lie row by row, four bytes each in the order red, green, blue, alpha. In an image 2
    // wide, column 1 of row 1 starts at (1 x 2 + 1) x 4 = 12. Nothing checks the bounds, so a
    // caller must ask for a pixel inside the image.
    const std::size_t at = (std::size_t(row) * image.width + column) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

TEST(SkinLoader, AMinimalSkinGetsTheBaseAndItsDefaultName) {
    const SkinModel skin = loaded({ZipEntrySpec{"skin.xml", "<WinampAbstractionLayer/>"}});
    EXPECT_EQ(skin.name, "Modern skin");
    // The skin defines nothing, so these counts are those of the base definitions, and adding a
    // bitmap, a group or a drawn image there changes them here.
    EXPECT_EQ(skin.bitmaps.size(), 28u);
    EXPECT_EQ(skin.groupdefs.size(), 18u);
    EXPECT_EQ(skin.xuitags.at("wasabi:button"), "wasabi.button.group");
    EXPECT_EQ(skin.aliases.at("component.basetexture"), "wasabi.frame.basetexture");
    EXPECT_EQ(skin.colors.at("wasabi.text.color"), "220,222,230");
    EXPECT_TRUE(skin.scripts.empty());
    EXPECT_EQ(skin.images.size(), 23u);  // every "sys:" image the base names, drawn
    EXPECT_FALSE(skin.preview);
    // The name asked for is an alias of "wasabi.frame.basetexture", so this also shows that sizes
    // are looked up through aliases.
    EXPECT_EQ(skin_bitmap_size(skin, "component.basetexture"), (PixelSize{32, 32}));
}

TEST(SkinLoader, WhatIsNoSkinFailsWithItsReason) {
    struct Case {
        const char* name;
        std::string bytes;
        LoadErrorKind kind;
        std::string message_start;
    };
    // The attribute in the last row is one byte longer than 64 KiB, the shortest that is refused.
    // The first row is used again after the loop by its index, so it has to stay first.
    const Case cases[] = {
        {"no skin.xml", make_zip({ZipEntrySpec{"main.bmp", "BM"}}), LoadErrorKind::NoSkinXml, "no skin.xml"},
        {"no archive", "nonsense", LoadErrorKind::NotAnArchive, "not a zip archive ("},
        {"an XML cap", make_zip({ZipEntrySpec{"skin.xml", "<a v=\"" + std::string(64 * 1024 + 1, 'x') + "\"/>"}}),
         LoadErrorKind::OverXmlCap, "an attribute value or text run is longer than 64 KiB"},
    };
    for (const Case& c : cases) {
        const auto skin = load_wal_skin(c.bytes);
        ASSERT_FALSE(skin.has_value()) << c.name;
        EXPECT_EQ(skin.error().kind, c.kind) << c.name;
        // Only the start is compared, because the message for a broken archive goes on with a
        // detail in brackets.
        EXPECT_TRUE(skin.error().message.starts_with(c.message_start)) << c.name << ": " << skin.error();
    }
    EXPECT_EQ(load_wal_skin(cases[0].bytes).error().message, "no skin.xml");
}

// One skin carries many small traps at once: it sits in a folder, mixes letter cases, defines ids
// twice and gives numbers that do not parse. The checks below take them one by one, so a new
// element in the fixture may change several counts.
TEST(SkinLoader, DefinitionsMergeOverTheBase) {
    const SkinModel skin = loaded({
        ZipEntrySpec{"Skin/skin.xml", R"(
<WinampAbstractionLayer>
  <skininfo><version>1</version></skininfo>
  <skininfo><name>Deck</name></skininfo>
  <include file="xml/elements.xml"/>
  <container id="Main" n="1"/><container id="pl"/><container id="MAIN" n="2"/>
  <container/><container id="x"/><container n="no id"/>
  <scripts><script file="scripts/a.maki" param="p"/></scripts>
</WinampAbstractionLayer>)"},
        ZipEntrySpec{"Skin/xml/elements.xml", R"(<elements>
  <color id="early" value="1,2,3"/>
  <elementalias id="early" target="Late"/>
  <color id="EARLY" value="4,5,6"/>
  <bitmap id="Wasabi.Button.Normal" file="../Img/Own.PNG"/>
  <bitmap id="strip" file="img/own.png" x="10" w="500"/>
  <bitmap id="past" file="img/own.png" x=" 120 " w="500"/>
  <bitmap id="odd" file="img/own.png" x="5px" y="+" w="99999999999"/>
  <bitmap id="gone" file="img/missing.png"/>
  <bitmapfont id="digits" file="STRIP" charwidth="5" hspacing="x"/>
  <truetypefont id="digits2" file="Fonts/A.TTF"/>
  <truetypefont id="digits" file="fonts/b.ttf"/>
</elements>)"},
        ZipEntrySpec{"Skin/img/own.png", encoded_image(100, 40, "PNG")},
        ZipEntrySpec{"Skin/Fonts/A.TTF", "font"},
        ZipEntrySpec{"Skin/Scripts/StandardFrame.MAKI", "FG"},
        ZipEntrySpec{"Skin/notes.txt", "text"},
    });
    // The first skininfo has no name, so the loader has to look on to the second.
    EXPECT_EQ(skin.name, "Deck");
    EXPECT_EQ(skin.colors.at("early"), "1,2,3");
    // An alias acts only on what follows it. The first colour "early" comes before the alias and
    // keeps its id, while the later "EARLY" is stored under the target "late". Ids and targets are
    // both turned to lower case.
    EXPECT_EQ(skin.colors.at("late"), "4,5,6");
    // The definition stands in xml/elements.xml, and its "../Img/Own.PNG" is reduced to a path in
    // lower case from the skin's own folder. That is the same key that "img/own.png" gives, so the
    // file is decoded and stored under one name.
    EXPECT_EQ(skin.bitmaps.at("wasabi.button.normal").file, "img/own.png");
    // A number with a unit, a bare sign and one too large for an int all count as not given, which
    // is stored as -1. The height is -1 because the element has none.
    EXPECT_EQ(skin.bitmaps.at("odd"), (model::BitmapDef{"img/own.png", -1, -1, -1, -1}));
    // A bitmap font and a TrueType font share this id, and the later definition wins across both
    // kinds.
    EXPECT_EQ(skin.fonts.at("digits").kind, model::FontKind::TrueType);
    EXPECT_EQ(skin.fonts.at("digits2").file, "fonts/a.ttf");

    std::vector<std::string> containers;
    for (const xml::XmlElement& c : skin.containers)
        containers.push_back(xml::xml_attribute_or_empty(c, "id") + xml::xml_attribute_or_empty(c, "n"));
    // The last container with an id wins and keeps its own place in the order, so "Main"
    // disappears and "MAIN" stays behind "pl". Containers without an id count as having the same
    // one: the empty container gives way to the one marked "no id".
    EXPECT_EQ(containers, (std::vector<std::string>{"pl", "MAIN2", "x", "no id"}));
    EXPECT_EQ(skin.scripts, (std::vector<model::ScriptRef>{{"scripts/a.maki", "p"}}));

    // A cut-out is limited to its picture, which is 100 by 40. The strip starts at 10 and asks for
    // 500, so 90 remain, and one that starts at 120 has width 0, not a negative width. A height
    // that is not given runs to the bottom. A name that is no bitmap id is tried as a file path.
    const std::pair<const char*, std::optional<PixelSize>> sizes[] = {
        {"strip", PixelSize{90, 40}},
        {"past", PixelSize{0, 40}},
        {"WASABI.BUTTON.NORMAL", PixelSize{100, 40}},
        {"gone", std::nullopt},
        {"Img/Own.png", PixelSize{100, 40}},
        {"img/none.png", std::nullopt},
        {"wasabi.button.hover", PixelSize{24, 21}},
    };
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(skin_bitmap_size(skin, name), size) << name;

    // The skin's own button bitmap replaced the drawn one, which nothing else names any more.
    EXPECT_FALSE(skin.images.contains("sys:button"));
    EXPECT_TRUE(skin.images.contains("sys:button.hover"));
    EXPECT_FALSE(skin.images.contains("img/missing.png"));

    EXPECT_TRUE(skin.has_standard_frame);
    // The font and the frame script are kept. The text file is of no kind the loader keeps, and
    // "scripts/a.maki" is named by the skin but not in the archive.
    EXPECT_EQ(skin.files.size(), 2u);
    EXPECT_TRUE(skin.files.contains("scripts/standardframe.maki"));
    // The font "digits" names fonts/b.ttf, which the archive lacks: its definition stays, but
    // there are no bytes for it.
    EXPECT_EQ(skin.font_files.size(), 1u);
    // Comparing the pointers shows that both maps share one copy of the font's bytes.
    EXPECT_EQ(skin.font_files.at("fonts/a.ttf").get(), skin.files.at("fonts/a.ttf").get());
    // A path in the wrong folder still finds the script by its file name alone, whatever the
    // letter case.
    EXPECT_EQ(read_skin_file(skin, "elsewhere/StandardFrame.maki").get(),
              skin.files.at("scripts/standardframe.maki").get());
    EXPECT_EQ(read_skin_file(skin, "notes.txt"), nullptr);
}

TEST(SkinLoader, GroupImagesAreCollectedWhateverTheirShape) {
    const SkinModel skin = loaded({
        ZipEntrySpec{"skin.xml", R"(<WasabiXML>
  <groupdef id="g"><layer image="Img/Wide.PNG"/><layer image="img/strip.png"/>
    <button image="wasabi.button.normal" downimage="img/b.bmp" hoverimage="img/j.JPEG"/></groupdef>
</WasabiXML>)"},
        ZipEntrySpec{"img/wide.png", encoded_image(6480, 51, "PNG")},
        ZipEntrySpec{"img/strip.png", encoded_image(256, 7680, "PNG")},
        ZipEntrySpec{"img/b.bmp", encoded_image(2, 2, "BMP")},
        ZipEntrySpec{"img/j.jpeg", encoded_image(8, 8, "JPG")},
    });
    // Long strips of animation frames are common shapes in skins and must pass the caps: 6480 and
    // 7680 are under 32768 a side, and 256 x 7680 = 1,966,080 is far below 16,777,216 pixels.
    ASSERT_TRUE(skin.images.contains("img/wide.png"));
    EXPECT_EQ(skin.images.at("img/wide.png")->width, 6480u);
    ASSERT_TRUE(skin.images.contains("img/strip.png"));
    EXPECT_EQ(skin.images.at("img/strip.png")->height, 7680u);
    // Two by two pixels of four bytes make 16, so a BMP without alpha is widened to four channels.
    EXPECT_EQ(skin.images.at("img/b.bmp")->pixels.size(), 16u);
    EXPECT_TRUE(skin.images.contains("img/j.jpeg"));
    // BMP loses nothing, so the exact colour can be asked for, with an alpha of 255 filled in. For
    // the JPEG only its presence is checked, since its compression may shift the colour.
    EXPECT_EQ(pixel_at(*skin.images.at("img/b.bmp"), 1, 1), (std::array<std::uint8_t, 4>{10, 200, 30, 255}));
    // Images are stored by file name and not by bitmap id, so the id a button uses is no key here.
    EXPECT_FALSE(skin.images.contains("wasabi.button.normal"));
}

// A PNG of its signature, header and empty data and end chunks: its size is read, no pixel is decoded.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
    // PNG readers check each chunk against this CRC-32, so the header has to carry a correct one
    // to be read at all.
    const auto crc32 = [](std::string_view bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            // The cast matters where char is signed: a byte such as 0x89 would otherwise be
            // extended with ones and spoil the upper bits.
            crc ^= std::uint8_t(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto big_endian = [](std::uint32_t value) {
        // PNG stores numbers with the highest byte first, so 60000, which is 0xEA60, becomes the
        // bytes 00 00 EA 60.
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const auto chunk = [&](std::string body) {
        // The body starts with the four letters of the chunk type. The length leaves them out,
        // hence the minus 4, while the checksum covers them. For the header that makes a length of
        // 13, and for the two empty chunks 0.
        return big_endian(std::uint32_t(body.size() - 4)) + body + big_endian(crc32(body));
    };
    // The five bytes after the size contain zeros, so their length is given explicitly. Without it
    // the string would end early and the header would be too short.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR" + big_endian(width) + big_endian(height) + std::string("\x08\x06\x00\x00\x00", 5)) +
           chunk("IDAT") + chunk("IEND");
}

struct RefusedImageCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    const char* message;
};

class SkinImageCaps : public ::testing::TestWithParam<RefusedImageCase> {};

TEST_P(SkinImageCaps, refuse_by_the_header_with_a_message) {
    const RefusedImageCase& c = GetParam();
    const auto decoded = decode_skin_image(png_header_only(c.width, c.height));
    ASSERT_FALSE(decoded.has_value());
    // There is no pixel data to decode, so this kind of error can only come from a check made on
    // the header. That order keeps a tiny file from claiming a huge block of memory.
    EXPECT_EQ(decoded.error().kind, framework::ui::ImageErrorKind::OverSizeCap);
    EXPECT_EQ(decoded.error().message, c.message);
}

// Each row breaks the caps in its own way. 1024 x 16385 is 16,778,240 pixels, one row of 1024 too
// many, with both sides allowed. 32769 x 1 has few pixels but a side one too long. 60000 x 60000
// is 3,600,000,000, which no longer fits a signed 32-bit int, so the product must be worked out in
// a wider type.
INSTANTIATE_TEST_SUITE_P(
    SkinLoader, SkinImageCaps,
    ::testing::Values(
        RefusedImageCase{"a_picture_of_sixty_thousand_pixels_a_side", 60000, 60000,
                         "the image is too large: 60000 x 60000 pixels (a skin image may have at most 16777216 "
                         "pixels and 32768 a side)"},
        RefusedImageCase{"a_strip_one_row_past_the_pixel_count", 1024, 16385,
                         "the image is too large: 1024 x 16385 pixels (a skin image may have at most 16777216 "
                         "pixels and 32768 a side)"},
        RefusedImageCase{"a_line_one_pixel_past_the_side", 32769, 1,
                         "the image is too large: 32769 x 1 pixels (a skin image may have at most 16777216 pixels "
                         "and 32768 a side)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinLoader, ImagesPastTheCapsAreLeftOutWithAWarningAndTheRestLoads) {
    const std::string archive = make_zip({
        ZipEntrySpec{"skin.xml", R"(<WasabiXML><groupdef id="g"><layer image="a.png"/><layer image="b.png"/>
<layer image="c.png"/><layer image="huge.png"/><layer image="junk.png"/></groupdef></WasabiXML>)"},
        ZipEntrySpec{"a.png", encoded_image(10, 10, "PNG")},
        ZipEntrySpec{"b.png", encoded_image(10, 10, "PNG")},
        ZipEntrySpec{"c.png", encoded_image(2, 2, "PNG")},
        ZipEntrySpec{"huge.png", png_header_only(60000, 60000)},
        ZipEntrySpec{"junk.png", "not a picture"},
    });
    // The capture has to exist before the skin is loaded, since it records only what is logged
    // while it is alive.
    framework::log::Capture capture;
    // Room for a (400 bytes) and c (16), not for b as well.
    const auto skin = load_wal_skin(archive, 700);
    ASSERT_TRUE(skin.has_value()) << skin.error();
    EXPECT_TRUE(skin->images.contains("a.png"));
    // This picture would bring the total to 800 bytes. Leaving it out does not end the loading:
    // the next one needs only 16 more, so the total reaches 416 and it is kept.
    EXPECT_FALSE(skin->images.contains("b.png"));
    EXPECT_TRUE(skin->images.contains("c.png"));
    EXPECT_FALSE(skin->images.contains("huge.png"));
    const auto warned = [&](std::string_view text) {
        return capture.contains(framework::log::Level::Warn, ARCHIVE_LOG_TARGET, text);
    };
    EXPECT_TRUE(warned("wal: image b.png left out: the skin's images would take more than 700 bytes decoded"));
    EXPECT_TRUE(
        warned("wal: image huge.png left out: the image is too large: 60000 x 60000 pixels (a skin image "
               "may have at most 16777216 pixels and 32768 a side)"));
    // A file that is no picture is simply not an image, as before.
    EXPECT_FALSE(skin->images.contains("junk.png"));
    // The warnings are for b.png and huge.png. The count also proves that junk.png was dropped
    // without a word.
    EXPECT_EQ(capture.records_of(ARCHIVE_LOG_TARGET).size(), 2u);
}

TEST(SkinLoader, APictureTheSkinNamesAndLacksIsSaidOnce) {
    framework::log::Capture capture;
    // A bitmap's file and an image named by a layer are missing; the bitmap's file is named twice. A
    // generated bitmap names no file.
    const SkinModel skin = loaded({
        ZipEntrySpec{"skin.xml", R"(<WasabiXML><elements><bitmap id="face" file="img/Face.png"/>
<bitmap id="face.top" file="img/face.png" x="0" y="0" w="2" h="2"/><bitmap id="here" file="here.png"/>
<bitmap id="made" file="$solid"/></elements>
<container id="main"><layout id="l"><layer image="face"/><layer image="gone.png"/><layer image="here"/></layout>
</container></WasabiXML>)"},
        ZipEntrySpec{"here.png", encoded_image(4, 4, "PNG")},
    });
    EXPECT_TRUE(skin.images.contains("here.png"));
    // The two bitmaps write the same file in different letter case, yet it is reported once under
    // its lower-case path. The other record is for gone.png, and "$solid" adds none.
    EXPECT_EQ(capture.records_of(ARCHIVE_LOG_TARGET).size(), 2u);
    EXPECT_TRUE(capture.contains(framework::log::Level::Warn, ARCHIVE_LOG_TARGET, "wal: missing img/face.png"));
    EXPECT_TRUE(capture.contains(framework::log::Level::Warn, ARCHIVE_LOG_TARGET, "wal: missing gone.png"));
}

TEST(SkinLoader, ABitmapFontThatNamesItsBitmapByIdIsNoMissingFile) {
    framework::log::Capture capture;
    // One font names its bitmap element by id, in another letter case; the other names a file of its own.
    const SkinModel skin = loaded({
        ZipEntrySpec{"skin.xml", R"(<WasabiXML><elements><bitmap id="bitmap.font.pl" file="font/pl.png"/>
<bitmapfont id="plfont" file="Bitmap.Font.PL" charwidth="5" charheight="6"/>
<bitmapfont id="timer" file="font/timer.png" charwidth="9" charheight="13"/></elements>
<container id="main"><layout id="l"><text font="plfont" default="abc"/></layout></container></WasabiXML>)"},
        ZipEntrySpec{"font/pl.png", encoded_image(155, 18, "PNG")},
        ZipEntrySpec{"font/timer.png", encoded_image(99, 13, "PNG")},
    });
    // The "id:" in front marks a font that points to a bitmap element and not to a file, with the
    // id in lower case.
    EXPECT_EQ(skin.fonts.at("plfont").file, "id:bitmap.font.pl");
    EXPECT_TRUE(skin.images.contains("font/pl.png"));
    EXPECT_TRUE(skin.images.contains("font/timer.png"));
    // If the id were taken for a file name, the loader would look for it in the archive and warn
    // that it is missing.
    EXPECT_TRUE(capture.records_of(ARCHIVE_LOG_TARGET).empty());
}

TEST(SkinLoader, ASkinReachesItsOwnFilesThroughTheSkinsFolder) {
    // The archive has no folder named Deck. The placeholder and the folder after it stand for the
    // skin's own root, and backslashes become slashes, so the include leads to "engine/load.xml".
    const SkinModel skin = loaded({
        ZipEntrySpec{"skin.xml", R"(<WasabiXML><include file="@SKINSPATH@Deck\engine\load.xml"/></WasabiXML>)"},
        ZipEntrySpec{"engine/load.xml", R"(<container id="main"><layout id="l">
<layer image="@SKINSPATH@Deck\engine\face.png"/></layout></container>)"},
        ZipEntrySpec{"engine/face.png", encoded_image(4, 4, "PNG")},
    });
    // The container is defined only in the included file, so its presence shows that the include
    // was found.
    ASSERT_EQ(skin.containers.size(), 1u);
    EXPECT_TRUE(skin.images.contains("engine/face.png"));
}

TEST(SkinLoader, AScreenshotInAFolderIsThePreview) {
    const std::string jpeg = encoded_image(40, 30, "JPG");
    const SkinModel with_jpeg = loaded({ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"Shots/ScreenShot.jpg", jpeg}});
    ASSERT_TRUE(with_jpeg.preview);
    EXPECT_EQ(with_jpeg.preview->width, 40u);
    const SkinModel with_gif =
        loaded({ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"screenshot.gif", one_pixel_gif()}});
    // Qt can read this GIF, so its absence means that the loader does not take a GIF as a preview.
    EXPECT_FALSE(with_gif.preview);

    // The library's preview takes the first screenshot entry, capitals and folders included.
    const std::string archive =
        make_zip({ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"Deck/SCREENSHOT.PNG", encoded_image(7, 5, "PNG")},
                  ZipEntrySpec{"screenshot.png", encoded_image(9, 9, "PNG")}});
    const model::SkinImageRef preview = preview::screenshot_preview(archive);
    ASSERT_TRUE(preview);
    // The two screenshots have different widths to show which was taken: 7 is the one in the
    // folder, which comes first in the archive, although the other sits at its root.
    EXPECT_EQ(preview->width, 7u);
    EXPECT_FALSE(preview::screenshot_preview(make_zip({ZipEntrySpec{"skin.xml", "<a/>"}})));
    // Bytes that are no archive give an empty preview and no error, just like a skin without a
    // screenshot.
    EXPECT_FALSE(preview::screenshot_preview("not a zip"));
}

TEST(SysImages, SpotPixels) {
    using Rgba = std::array<std::uint8_t, 4>;
    struct Spot {
        const char* name;
        std::uint32_t column;
        std::uint32_t row;
        Rgba pixel;
    };
    // Each row holds an image, a column, a row and the expected bytes, which are compared raw.
    // That is why the corner of "sys:thumb" must keep its colour under an alpha of 0, while the
    // corner of "sys:close" is zero throughout. The same spot in "sys:close" and "sys:close.down"
    // tells the two button states apart.
    const Spot spots[] = {
        {"sys:title", 0, 0, {62, 66, 80, 255}},       {"sys:title", 3, 16, {41, 44, 56, 255}},
        {"sys:title", 7, 17, {40, 43, 54, 255}},      {"sys:base", 5, 0, {44, 47, 58, 255}},
        {"sys:base", 5, 31, {28, 30, 38, 255}},       {"sys:close", 0, 0, {0, 0, 0, 0}},
        {"sys:close", 12, 12, {0, 0, 0, 0}},          {"sys:close", 6, 6, {230, 232, 240, 255}},
        {"sys:close", 6, 2, {52, 56, 68, 255}},       {"sys:close.down", 6, 2, {70, 76, 92, 255}},
        {"sys:thumb", 5, 5, {200, 206, 220, 255}},    {"sys:thumb", 0, 0, {200, 206, 220, 0}},
        {"sys:check.on", 3, 3, {120, 200, 255, 255}}, {"sys:check.on", 2, 2, {26, 28, 34, 255}},
        {"sys:check", 0, 5, {110, 116, 134, 255}},    {"sys:button", 0, 5, {24, 26, 32, 255}},
        {"sys:button", 5, 1, {71, 76, 93, 255}},      {"sys:track.h", 0, 7, {18, 19, 24, 255}},
        {"sys:track.v.cap", 5, 0, {0, 0, 0, 0}},      {"sys:minimize", 3, 6, {230, 232, 240, 255}},
        {"sys:shade", 6, 4, {230, 232, 240, 255}},    {"sys:shade", 6, 7, {230, 232, 240, 255}},
    };
    for (const Spot& spot : spots) {
        const model::SkinImageRef image = draw_sys_image(spot.name);
        // The image must be checked before a pixel is read, because an unknown name gives an empty
        // reference.
        ASSERT_TRUE(image) << spot.name;
        EXPECT_EQ(pixel_at(*image, spot.column, spot.row), spot.pixel)
            << spot.name << " " << spot.column << "," << spot.row;
    }
    const model::SkinImageRef grip = draw_sys_image("sys:resizer");
    int coloured = 0;
    // Starting at 3 and stepping by 4 visits only the alpha bytes, so this counts the pixels of
    // the grip that are not fully transparent.
    for (std::size_t i = 3; i < grip->pixels.size(); i += 4)
        coloured += grip->pixels[i] != 0;
    EXPECT_EQ(coloured, 21);
    EXPECT_FALSE(draw_sys_image("sys:nothing"));
    // Unlike bitmap ids, the names of drawn images are matched by exact case.
    EXPECT_FALSE(draw_sys_image("SYS:BASE"));
}

}  // namespace
}  // namespace tolvex::wal::archive
