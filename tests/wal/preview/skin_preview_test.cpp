// The preview of a modern skin: the screenshot it carries wins (capitals and folders included); without
// one the main layout is built, run and painted: the fixture skin's picture byte for byte, the canvas
// clamps, invisible subtrees skipped, and a hostile script that cannot stop the preview.

#include "wal/preview/skin_preview.h"

#include "framework/testing/expected_image.h"
#include "support/image_bytes.h"
#include "support/wal/maki_assembler.h"
#include "support/zip_fixture.h"
#include "wal/raster/raster.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tolvex::wal::preview {
namespace {

using model::SkinImage;
using model::SkinImageRef;
using testing::make_zip;
using testing::solid_image_bytes;
using testing::ZipEntrySpec;

// Builds small skin archives in memory, passes their bytes to modern_skin_preview and checks the
// returned picture, which is null when there is nothing to show. fixture_skin supplies the archive
// with two plain bitmaps, and to_qimage converts a result so that two of the tests can compare it
// with a stored PNG. Those two find the PNG through the environment variable
// TOLVEX_TEST_SOURCE_DIR, which must be set. The last test skips archives and checks the raster
// functions on pictures whose bytes are known.
QImage to_qimage(const SkinImage& image) {
    QImage out(int(image.width), int(image.height), QImage::Format_RGBA8888);
    // Copies row by row through scanLine, so the result does not depend on how QImage lays out its
    // lines. The casts to size_t come before the multiplications and keep the byte offset from
    // wrapping at 32 bits.
    for (std::uint32_t row = 0; row < image.height; ++row)
        std::memcpy(out.scanLine(int(row)), image.pixels.data() + std::size_t(row) * image.width * 4,
                    std::size_t(image.width) * 4);
    return out;
}

// The layouts text goes in after the first elements block and may bring its own elements, colours
// and group definitions. Extra entries are appended after the standard three.
std::string fixture_skin(std::string_view layouts, std::vector<ZipEntrySpec> extra = {}) {
    std::vector<ZipEntrySpec> entries{
        ZipEntrySpec{"skin.xml",
                     "<WinampAbstractionLayer><elements>"
                     "<bitmap id=\"face\" file=\"img/face.png\"/>"
                     "<bitmap id=\"dot\" file=\"img/dot.png\"/></elements>" +
                         std::string(layouts) + "</WinampAbstractionLayer>"},
        ZipEntrySpec{"img/face.png", solid_image_bytes(8, 6, QColor(30, 60, 90))},
        ZipEntrySpec{"img/dot.png", solid_image_bytes(2, 2, QColor(250, 10, 10))},
    };
    // The parameter was taken by value, so its entries can be moved out without touching the
    // caller's data.
    for (ZipEntrySpec& entry : extra)
        entries.push_back(std::move(entry));
    return make_zip(entries);
}

// The skin also has a paintable main layout. Its face bitmap is 8 × 6, so a 5 × 4 result can have
// come from the screenshot alone.
TEST(ModernPreview, TheScreenshotWinsInAnyFolderAndCase) {
    const std::string skin = fixture_skin(R"(<container id="main"><layout id="l" background="face"/></container>)",
                                          {ZipEntrySpec{"Deck/Shots/ScreenShot.PNG", solid_image_bytes(5, 4, Qt::blue)}});
    const SkinImageRef picture = modern_skin_preview(skin);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5u);
    EXPECT_EQ(picture->height, 4u);
}

TEST(ModernPreview, TheMainLayoutIsPaintedAndCutToWhatItDrew) {
    // The main container comes second and is spelled "Main", so it must be found by name, ignoring
    // case, and its first layout taken. The group with alpha 0 would cover the whole layout if its
    // child were painted. The dot at x 30 would stretch the cut to x 33 and y 23, and the hidden
    // dot at (0, 0) would pull it to the top left corner; the size checked below excludes both.
    const std::string skin = fixture_skin(R"(
<container id="other"><layout id="o" w="50" h="50" background="dot"/></container>
<groupdef id="cover"><layer image="dot" w="40" h="30"/></groupdef>
<container id="Main"><layout id="normal" w="40" h="30">
  <layer id="bg" image="face" x="4" y="2" w="16" h="12"/>
  <group id="cover" alpha="0" w="40" h="30"/>
  <layer image="dot" x="30" y="20" w="4" h="4" alpha="255" activealpha="2"/>
  <layer image="dot" x="22" y="2" w="4" h="4" alpha="128"/>
  <layer image="dot" x="0" y="0" w="3" h="3" visible="0"/>
</layout><layout id="shade" w="5" h="5" background="dot"/></container>)");
    const SkinImageRef picture = modern_skin_preview(skin);
    ASSERT_TRUE(picture);
    const auto compared = framework::testing::compare_image_with_expected(
        to_qimage(*picture),
        std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/wal/preview/expected/main_layout.png", 0);
    EXPECT_TRUE(compared.has_value()) << compared.error();
    EXPECT_EQ(picture->width, 22u);  // from the face at x 4 to the half-faded dot ending at x 25
    // The face covers y 2 to 13, and the half-faded dot, at y 2 to 5, lies within those rows.
    EXPECT_EQ(picture->height, 12u);
}

// A bitmap font of 3 × 4 cells, each cell's colour made from its column and row, with a clear spacing line.
std::string font_png() {
    QImage image(31 * 3, 3 * 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // x / 3 is the column and y / 4 the row: column 2, row 1 gets red 40 + 14 = 54 and green
        // 250 - 90 = 160. The extremes, red 250 in column 30 and green 70 in row 2, stay within
        // the 0 to 255 that QColor accepts.
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, y % 4 == 3 ? QColor(0, 0, 0, 0) : QColor(40 + x / 3 * 7, 250 - y / 4 * 90, 200));
    }
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here. PNG is lossless,
    // which an exact comparison needs.
    image.save(&buffer, "PNG");
    // The copy goes by length, so zero bytes inside the PNG data survive.
    return bytes.toStdString();
}

TEST(ModernPreview, EveryPaintedKindAppearsInThePicture) {
    // The first rectangle covers the full 64 × 40 layout, so cutting to the painted area removes
    // nothing. The outline takes its colour by the name "edge", and the text reaches its bitmap
    // through the font's id. The vis object has no painter of its own, which leaves the background
    // visible in its place.
    const std::string skin = fixture_skin(R"(
<elements><bitmapfont id="digits" file="img/font.png" charwidth="3" charheight="4" hspacing="1"/>
<color id="edge" value="#20C0FF"/></elements>
<container id="main"><layout id="normal" w="64" h="40">
  <rect x="0" y="0" w="64" h="40" color="16,16,24"/>
  <gradient x="2" y="2" w="60" h="6" points="0=255,0,0;1=0,0,255"/>
  <rect x="2" y="10" w="20" h="8" color="edge" filled="0"/>
  <slider x="24" y="10" w="38" h="8" action="volume" barmiddle="face" thumb="dot"/>
  <grid x="2" y="20" w="24" h="8" left="dot" middle="face" right="dot"/>
  <text x="28" y="20" w="34" h="8" font="digits" display="time" timeroffstyle="1" align="center"/>
  <togglebutton x="2" y="30" w="8" h="8" image="face" activeimage="dot"/>
  <layer x="12" y="30" w="16" h="8" image="dot" tile="1"/>
  <status x="30" y="30" w="8" h="8" stopbitmap="face" playbitmap="dot"/>
  <vis x="40" y="30" w="20" h="8"/>
</layout></container>)",
                                          {ZipEntrySpec{"img/font.png", font_png()}});
    const SkinImageRef picture = modern_skin_preview(skin);
    ASSERT_TRUE(picture);
    const auto compared = framework::testing::compare_image_with_expected(
        to_qimage(*picture),
        std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/wal/preview/expected/every_kind.png", 0);
    EXPECT_TRUE(compared.has_value()) << compared.error();
}

TEST(ModernPreview, TheCanvasIsClampedAndEmptyPaintGivesNone) {
    const struct {
        const char* layout;
        // No value means that no picture is expected.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    } cases[] = {
        {R"(<layout id="l" w="0" h="3" background="face"/>)", std::pair{1u, 3u}},
        {R"(<layout id="l" w="5000" h="2" background="face"/>)", std::pair{4096u, 2u}},
        {R"(<layout id="l" w="10" h="10"/>)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const SkinImageRef picture =
            modern_skin_preview(fixture_skin(std::string("<container id=\"main\">") + c.layout + "</container>"));
        if (!c.size) {
            EXPECT_FALSE(picture);
            // The picture is null in this case, so the size check below must not be reached.
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(std::pair(picture->width, picture->height), *c.size);
    }
    // Bytes that are no zip archive give a null picture.
    EXPECT_FALSE(modern_skin_preview("not a skin"));
    EXPECT_FALSE(
        modern_skin_preview(fixture_skin(R"(<container id="main" default_visible="0"><layout/></container>)")));
}

TEST(ModernPreview, AScriptThatNeverEndsStillLeavesAPreview) {
    // The handler jumps to itself and never returns. The engine has to cut it off; without such a
    // limit this test would hang instead of failing.
    const auto hostile = testing::assemble_maki_or_fail(R"(
        class System
        var sys System listen
        event sys onScriptLoaded start
        start: jmp start
    )");
    // The script sits inside the main layout, so building that layout for the preview brings it
    // in.
    const std::string skin = fixture_skin(
        R"(<container id="main"><layout id="l" w="8" h="6" background="face"><script file="s.maki"/></layout></container>)",
        {ZipEntrySpec{"s.maki", std::string(hostile.begin(), hostile.end())}});
    const SkinImageRef picture = modern_skin_preview(skin);
    ASSERT_TRUE(picture);
    // The full width of the layout shows that the background was still painted after the script
    // was stopped.
    EXPECT_EQ(picture->width, 8u);
}

TEST(SkinPixels, CropScaleTileAndBlend) {
    SkinImage image = *raster::new_canvas(4, 2);
    // Each byte holds its own index, so pixel (x, y) starts with the value (y × 4 + x) × 4.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = std::uint8_t(i);
    // The negative y is moved to 0, a width of -1 reaches to the right edge, and 9 rows are cut to
    // the 2 there are. What is left is column 3, whose first byte is 3 × 4 = 12.
    const SkinImage cut = raster::crop_image(image, 3, -5, -1, 9);
    EXPECT_EQ(std::pair(cut.width, cut.height), std::pair(1u, 2u));
    EXPECT_EQ(cut.pixels[0], 12);
    // Output column 7 reads source column 7 × 4 / 8 = 3 in row 0, again the value 12.
    const SkinImage scaled = *raster::scale_image(image, 8, 1);
    EXPECT_EQ(scaled.pixels[4 * 7], 12);
    // Pixel (4, 2) wraps to source pixel (0, 0), since 4 mod 4 and 2 mod 2 are both 0.
    const SkinImage tiled = *raster::tile_image(image, 5, 3);
    EXPECT_EQ(tiled.pixels[(2 * 5 + 4) * 4], 0);
    // A source created with size 0 × 0 still gives a full clear tile: 2 × 2 pixels of 4 bytes are
    // 16 zeros.
    EXPECT_EQ(raster::tile_image(*raster::new_canvas(0, 0), 2, 2)->pixels, std::vector<std::uint8_t>(16, 0));

    SkinImage canvas = *raster::new_canvas(2, 1);
    // The first pixel is opaque grey and the second fully clear, so the two blends below meet both
    // kinds of destination.
    canvas.pixels = {100, 100, 100, 255, 0, 0, 0, 0};
    SkinImage red = *raster::new_canvas(1, 1);
    red.pixels = {255, 0, 0, 128};
    raster::blit_image(canvas, red, 0, 0);
    // (32640 + 12700) / 255 truncates to 177.
    EXPECT_EQ(canvas.pixels[0], (255 * 128 + 100 * 127) / 255);
    EXPECT_EQ(canvas.pixels[3], 255);
    // The source alpha 128 is halved to 64, and over a clear pixel that becomes the resulting
    // alpha, byte 7.
    raster::blit_image_alpha(canvas, red, 1, 0, 0.5f);
    EXPECT_EQ(canvas.pixels[7], 64);
    raster::blit_image(canvas, red, 5, -3);  // outside: nothing
}

}  // namespace
}  // namespace tolvex::wal::preview
