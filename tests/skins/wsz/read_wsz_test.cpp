// read_wsz on generated skins: every row of the sprite table, the three strips and the graph pieces
// decode back to their rectangles of coded sheets; every image form gives the same sprites; the modern
// and missing-main outcomes; of several sheets of a name, the newest that decodes, and of two dated sets
// the main sheet's set whole; and the reader's fallbacks (balance from volume, digit sheets, small
// sheets, regions), each as a table where the cases differ only in data.

#include "skins/wsz/read_wsz.h"

#include "skins/support/skin_fixture.h"
#include "skins/wsz/skin_colors.h"
#include "skins/wsz/sprite_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace tolvex::skins;
using namespace tolvex::testing;

// Row-major, four bytes a pixel: in a sprite 36 pixels wide, pixel (2, 1) starts at byte (36 + 2)
// * 4 = 152. Red ends up in the highest byte and alpha in the lowest, so a 24-bit sheet code
// shifted left by 8 compares with it directly. The coordinates are not checked, so the caller
// keeps them inside the image.
std::uint32_t rgba_at(const SpriteImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = image.pixels->data() + (std::size_t(y) * image.width + x) * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The sprite is the rectangle of the coded sheet, enlarged four times: pixel (px, py) shows the sheet's
// pixel (x + px / 4, y + py / 4), opaque.
::testing::AssertionResult shows_rectangle(const SpriteImage& sprite, Sheet sheet, std::uint32_t x, std::uint32_t y,
                                           std::uint32_t w, std::uint32_t h) {
    // The size is settled first because the loops below take their limits from the sprite; with a
    // wrong size they would ask for sheet pixels outside the rectangle.
    if (sprite.width != 4 * w || sprite.height != 4 * h)
        return ::testing::AssertionFailure()
               << "size " << sprite.width << " x " << sprite.height << ", not " << 4 * w << " x " << 4 * h;
    // Stops at the first wrong pixel, so a shifted sprite gives one message and not one for each
    // of the 1100 x 464 pixels of the main window.
    for (std::uint32_t py = 0; py < sprite.height; ++py)
        for (std::uint32_t px = 0; px < sprite.width; ++px) {
            // The integer division repeats each sheet pixel in a block of 4 x 4: with x = 18, the
            // columns px 4 to 7 all want sheet column 19. The shift by 8 frees the low byte for
            // the alpha, 0xff.
            const std::uint32_t want = sheet_code(sheet, x + px / 4, y + py / 4) << 8 | 0xff;
            if (rgba_at(sprite, px, py) != want)
                return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ")";
        }
    return ::testing::AssertionSuccess();
}

// EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to return.
// A failed read therefore gives an empty record, and the calling test goes on to fail at its own
// checks. The error text is evaluated only when the expectation fails, so error() is not called on
// a good result.
ClassicSkinData read_entries(const std::vector<ZipEntrySpec>& entries) {
    auto data = read_wsz(make_zip(entries));
    EXPECT_TRUE(data) << data.error().text();
    return data ? std::move(*data) : ClassicSkinData{};
}

// Takes the entries by value, so the caller's list stays whole. Names are compared exactly, in
// lower case as the callers write them; a misspelt name removes nothing and gives no sign of it.
std::vector<ZipEntrySpec> without(std::vector<ZipEntrySpec> entries, std::set<std::string> names) {
    std::erase_if(entries, [&](const ZipEntrySpec& e) { return names.contains(e.name); });
    return entries;
}

TEST(ReadWsz, every_row_of_the_table_decodes_back_to_its_rectangle) {
    // A fixed number, so that adding or dropping a row of the table has to be confirmed here.
    ASSERT_EQ(SPRITES.size(), 159u);
    const ClassicSkinData data = read_entries(sheet_entries(ImageFormat::Bmp24));
    // Together with the lookups below this rules out extra sprites, and a name used by two rows
    // would leave the map smaller than the table.
    EXPECT_EQ(data.sprites.size(), SPRITES.size());
    for (const SpriteDef& row : SPRITES) {
        const auto sprite = data.sprites.find(row.name);
        ASSERT_NE(sprite, data.sprites.end()) << row.name;
        EXPECT_TRUE(shows_rectangle(sprite->second, row.sheet, row.x, row.y, row.w, row.h)) << row.name;
    }
}

TEST(ReadWsz, the_three_strips_and_the_graph_pieces_decode_back_to_their_rectangles) {
    const ClassicSkinData data = read_entries(sheet_entries(ImageFormat::Bmp24));
    ASSERT_EQ(data.volume_frames.size(), 28u);
    ASSERT_EQ(data.balance_frames.size(), 28u);
    ASSERT_EQ(data.eq_slider_frames.size(), 28u);
    for (std::uint32_t i = 0; i < 28; ++i) {
        // The frames lie 15 pixels apart and are 13 high, so two rows between neighbours belong to
        // neither; the last frame covers y 405 to 417. Balance has the same spacing but starts at
        // x 9 and is 38 wide.
        EXPECT_TRUE(shows_rectangle(data.volume_frames[i], Sheet::Volume, 0, 15 * i, 68, 13)) << i;
        EXPECT_TRUE(shows_rectangle(data.balance_frames[i], Sheet::Balance, 9, 15 * i, 38, 13)) << i;
        // The 28 slider frames stand in two rows of 14. Frame 17, for example, is column 3 of the
        // lower row: x = 13 + 15 * 3 = 58, y = 229.
        const std::uint32_t column = i < 14 ? i : i - 14;
        EXPECT_TRUE(
            shows_rectangle(data.eq_slider_frames[i], Sheet::EqMain, 13 + 15 * column, i < 14 ? 164 : 229, 14, 63))
            << i;
    }
    ASSERT_TRUE(data.eq_graph);
    // The graph and the preamp line are kept at sheet size, not enlarged like the sprites. They go
    // through to_sprite_image before the comparison because shows_rectangle accepts only the
    // fourfold size.
    EXPECT_EQ(data.eq_graph->width, 113u);
    EXPECT_EQ(data.eq_graph->height, 19u);
    EXPECT_TRUE(shows_rectangle(to_sprite_image(*data.eq_graph), Sheet::EqMain, 0, 294, 113, 19));
    ASSERT_TRUE(data.preamp_line);
    EXPECT_TRUE(shows_rectangle(to_sprite_image(*data.preamp_line), Sheet::EqMain, 0, 314, 113, 1));
    // One colour for each of the graph's 19 rows, read downwards from the single sheet column x
    // 115, y 294 to 312.
    ASSERT_EQ(data.eq_line_colors.size(), 19u);
    for (std::uint32_t i = 0; i < 19; ++i) {
        const std::uint32_t rgb = sheet_code(Sheet::EqMain, 115, 294 + i);
        // Red in the lowest byte, alpha in the highest.
        const std::uint32_t word = (rgb >> 16) | (rgb & 0xff00) | (rgb & 0xff) << 16 | 0xff000000u;
        // The byte order is the reverse of the sheet code's: a code of 0x112233 has to come out as
        // 0xff332211.
        EXPECT_EQ(data.eq_line_colors[i], word) << i;
    }
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores; it also has to be unique in the table.
struct FormatCase {
    const char* name;
    ImageFormat format;
};

constexpr FormatCase FORMAT_CASES[] = {
    {"one_bit", ImageFormat::Bmp1},
    {"four_bits", ImageFormat::Bmp4},
    {"eight_bits", ImageFormat::Bmp8},
    {"rle4", ImageFormat::Rle4},
    {"rle8", ImageFormat::Rle8},
    {"thirty_two_bits", ImageFormat::Bmp32},
    {"top_down", ImageFormat::Bmp24TopDown},
    {"png_named_bmp", ImageFormat::Png},
};

class SheetFormats : public testing::TestWithParam<FormatCase> {};

// Compares the pixel bytes behind the two pointers, not the pointers, so two sprites decoded
// separately can be equal.
bool same_pixels(const SpriteImage& a, const SpriteImage& b) {
    return a.width == b.width && a.height == b.height && *a.pixels == *b.pixels;
}

// The 24-bit reading serves as the reference, which is why Bmp24 has no row in the table. The two
// skins differ only in how the same pictures are stored, so any difference in a sprite comes from
// decoding.
TEST_P(SheetFormats, give_the_sprites_of_the_same_picture_in_24_bits) {
    const ImageFormat format = GetParam().format;
    // The same pictures as 24-bit files: the format's own colours, or the coded sheets.
    std::vector<ZipEntrySpec> reference;
    // The index serves both as the Sheet value and as the place in SHEET_NAMES, so the two have to
    // keep the same order.
    for (std::size_t i = 0; i < SHEET_COUNT; ++i) {
        // A format of at most 256 colours cannot hold the coded sheets, so its picture is a
        // pattern drawn with no more colours than it has. sheet_entries has to choose its pictures
        // by the same rule, or the two readings would differ for a reason other than the format.
        const std::size_t capacity = colour_capacity(format);
        const TestImage image = capacity <= 256 ? patterned_sheet(Sheet(i), capacity) : coded_sheet(Sheet(i));
        reference.push_back(ZipEntrySpec{std::string(SHEET_NAMES[i]) + ".bmp", write_image(image, ImageFormat::Bmp24)});
    }
    const ClassicSkinData expected = read_entries(reference);
    const ClassicSkinData data = read_entries(sheet_entries(format));
    // Equal counts come first: the loop walks only the expected names and would pass over an extra
    // sprite.
    ASSERT_EQ(data.sprites.size(), expected.sprites.size());
    for (const auto& [name, sprite] : expected.sprites)
        EXPECT_TRUE(same_pixels(data.sprites.at(name), sprite)) << name;
    ASSERT_EQ(data.volume_frames.size(), 28u);
    for (std::size_t i = 0; i < 28; ++i)
        EXPECT_TRUE(same_pixels(data.eq_slider_frames[i], expected.eq_slider_frames[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(Skins, SheetFormats, testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    std::vector<ZipEntrySpec> entries;
    // Compared as a whole value and not by its text, so a modern skin and a plain message stay
    // distinct outcomes.
    std::optional<ClassicSkinError> error;  // none: read as a classic skin
};

class ReadOutcome : public testing::TestWithParam<OutcomeCase> {};

// For the classic cases success alone is checked. Their main.bmp holds a few bytes that are no
// picture, so the outcome depends on the file being there and not on its decoding.
TEST_P(ReadOutcome, is_decided_by_main_skin_xml_and_scripts) {
    const auto data = read_wsz(make_zip(GetParam().entries));
    if (!GetParam().error) {
        EXPECT_TRUE(data) << data.error().text();
        return;
    }
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error(), *GetParam().error);
}

// main.bmp decides before skin.xml does, and a script counts by its ending in any letter case. The
// oversized main is one byte over 8 MiB, 8,388,609 bytes, and gets its own message instead of
// passing for a missing one. A main sheet in a thumbnail folder counts as none at all.
INSTANTIATE_TEST_SUITE_P(
    Skins, ReadOutcome,
    testing::Values(
        OutcomeCase{"skin_xml_without_main_is_modern", {{"skin.xml", "<x/>"}}, ClassicSkinError::modern_skin()},
        OutcomeCase{"a_script_alone_is_modern", {{"scripts/Main.MAKI", "FG"}}, ClassicSkinError::modern_skin()},
        OutcomeCase{"main_and_skin_xml_is_classic", {{"main.bmp", "x"}, {"skin.xml", "<x/>"}}, std::nullopt},
        OutcomeCase{"neither_is_no_main", {{"readme.txt", "hi"}}, ClassicSkinError::message("no main.bmp")},
        OutcomeCase{"an_empty_archive_is_no_main", {}, ClassicSkinError::message("no main.bmp")},
        OutcomeCase{"an_undecodable_main_still_reads", {{"main.bmp", "not a picture"}}, std::nullopt},
        OutcomeCase{"a_main_over_the_entry_cap_says_so",
                    {{"main.bmp", std::string(8 * SKIN_MIB + 1, 'm')}},
                    ClassicSkinError::message("main.bmp is too large")},
        OutcomeCase{"a_main_only_in_a_thumbnail_folder_is_no_main",
                    {{"Skin/.xvpics/main.bmp", "P7 332"}},
                    ClassicSkinError::message("no main.bmp")}),
    [](const auto& info) { return std::string(info.param.name); });

// Both texts are compared in full, so a change of wording in either shows up here.
TEST(ReadWsz, bytes_that_are_no_archive_fail_with_the_archive_text) {
    const auto data = read_wsz("GIF89a");
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().text(), "not a zip archive (Not a zip archive)");
    EXPECT_EQ(ClassicSkinError::modern_skin().text(), "modern");
}

TEST(ReadWsz, an_undecodable_main_gives_a_record_without_its_sprite) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    // The main sheet is the first entry that sheet_entries gives. It is replaced and not removed:
    // without the entry the read would fail with "no main.bmp".
    entries.front().bytes = "not a picture";
    const ClassicSkinData data = read_entries(entries);
    EXPECT_FALSE(data.sprites.contains("main"));
    EXPECT_TRUE(data.sprites.contains("title"));
}

// Only the order of the three dates matters to the tests below: SET_2001 before SET_2003 before
// TOUCHED_2004.
const std::int64_t SET_2001 = noon_of(2001, 6, 1);
const std::int64_t SET_2003 = noon_of(2003, 3, 14);
const std::int64_t TOUCHED_2004 = noon_of(2004, 1, 10);

TEST(ReadWsz, of_sheets_of_one_name_the_newest_that_decodes_is_used_and_thumbnails_never) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    for (ZipEntrySpec& entry : entries)
        entry.modified = SET_2001;
    // A newer variant of the equalizer sheet that does not decode: the older one stands.
    entries.push_back(
        ZipEntrySpec{.name = "eqMain.bmp", .bytes = "a variant that does not decode", .modified = SET_2003});
    // A newer variant of the title bar sheet that decodes: it wins.
    entries.push_back(ZipEntrySpec{.name = "TitleBar.bmp",
                                   .bytes = write_image(coded_sheet(Sheet::CButtons), ImageFormat::Bmp24),
                                   .modified = SET_2003});
    // An older one of the position bar's, after it: the first stays.
    entries.push_back(ZipEntrySpec{.name = "PosBar.bmp",
                                   .bytes = write_image(coded_sheet(Sheet::CButtons), ImageFormat::Bmp24),
                                   .modified = SET_2001});
    // A thumbnail of the main sheet.
    entries.push_back(ZipEntrySpec{".xvpics/main.bmp", write_image(coded_sheet(Sheet::TitleBar), ImageFormat::Bmp24)});
    // Each expectation names the sheet whose codes must appear, which tells the copies apart.
    // tb_close keeps its own rectangle, 9 x 9 at (18, 0), but shows the codes of CButtons, so the
    // newer title bar was used. The two position bar files carry the same date, and the tie goes
    // to the one listed first.
    const ClassicSkinData data = read_entries(entries);
    ASSERT_TRUE(data.sprites.contains("eq_bg"));
    EXPECT_TRUE(shows_rectangle(data.sprites.at("eq_bg"), Sheet::EqMain, 0, 0, 275, 116));
    EXPECT_EQ(data.eq_slider_frames.size(), 28u);
    EXPECT_TRUE(shows_rectangle(data.sprites.at("tb_close"), Sheet::CButtons, 18, 0, 9, 9));
    EXPECT_TRUE(shows_rectangle(data.sprites.at("main"), Sheet::Main, 0, 0, 275, 116));
    EXPECT_TRUE(shows_rectangle(data.sprites.at("posbar"), Sheet::PosBar, 0, 0, 248, 10));
}

// Two rules compete here. Choosing the newest file of each name would take CBUTTONS.BMP from
// "Grey/", the latest sheet of all; choosing by the newest main sheet keeps to "Dark/" throughout.
// The sets are drawn differently, coded in "Dark/" and patterned in "Grey/", so one sheet from the
// wrong folder fails the rectangle checks.
TEST(ReadWsz, of_two_dated_sets_of_sheets_the_newest_main_sheets_set_is_used_whole) {
    // The author's 2003 set in "Dark/", and the 2001 set in "Grey/" after it, its names in capitals.
    std::vector<ZipEntrySpec> entries;
    for (ZipEntrySpec entry : sheet_entries(ImageFormat::Bmp24)) {
        entry.name = "Dark/" + entry.name;
        entry.modified = SET_2003;
        entries.push_back(std::move(entry));
    }
    for (const std::string_view name : SHEET_NAMES) {
        std::string upper(name);
        // toupper is defined only for values of unsigned char and EOF, hence the cast before the
        // call; a negative char would be outside that range.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const Sheet sheet = Sheet(&name - SHEET_NAMES.data());
        // A file touched later than the rest of its set is still of the older set.
        entries.push_back(ZipEntrySpec{.name = "Grey/" + upper + ".BMP",
                                       .bytes = write_image(patterned_sheet(sheet, 3), ImageFormat::Bmp24),
                                       .modified = sheet == Sheet::CButtons ? TOUCHED_2004 : SET_2001});
    }
    // Two letter cases in the newer set's own folder: the older copy, listed last, stays unused.
    entries.push_back(ZipEntrySpec{.name = "Dark/TITLEBAR.BMP",
                                   .bytes = write_image(patterned_sheet(Sheet::TitleBar, 3), ImageFormat::Bmp24),
                                   .modified = SET_2001});
    // A text file, the one in the other folder dated later.
    const auto colours = [](int red) {
        // Writes 24 lines of "red,line,0", so the red value alone tells which of the two files was
        // read.
        std::string text;
        for (int i = 0; i < 24; ++i)
            text += std::to_string(red) + "," + std::to_string(i) + ",0\n";
        return text;
    };
    // The file beside the main sheet is the older of the two here, so it can win only by its
    // folder and not by its date.
    entries.push_back(ZipEntrySpec{.name = "Dark/VisColor.txt", .bytes = colours(200), .modified = SET_2001});
    entries.push_back(ZipEntrySpec{.name = "Grey/viscolor.txt", .bytes = colours(100), .modified = TOUCHED_2004});
    const ClassicSkinData data = read_entries(entries);
    EXPECT_EQ(data.sprites.size(), SPRITES.size());
    for (const SpriteDef& row : SPRITES) {
        const auto sprite = data.sprites.find(row.name);
        ASSERT_NE(sprite, data.sprites.end()) << row.name;
        EXPECT_TRUE(shows_rectangle(sprite->second, row.sheet, row.x, row.y, row.w, row.h)) << row.name;
    }
    // The text files come from the main sheet's folder too.
    EXPECT_EQ(data.vis_colors, read_vis_colors(colours(200)));
}

TEST(ReadWsz, sprites_are_four_times_their_table_size) {
    const ClassicSkinData data = read_entries(sheet_entries(ImageFormat::Bmp24));
    // Written out as numbers, these hold the factor of four apart from shows_rectangle: 275 * 4 =
    // 1100, 116 * 4 = 464, 9 * 4 = 36, 68 * 4 = 272 and 13 * 4 = 52.
    EXPECT_EQ(data.sprites.at("main").width, 1100u);
    EXPECT_EQ(data.sprites.at("main").height, 464u);
    EXPECT_EQ(data.sprites.at("tb_close").width, 36u);
    EXPECT_EQ(data.sprites.at("tb_close").height, 36u);
    EXPECT_EQ(data.volume_frames[0].width, 272u);
    EXPECT_EQ(data.volume_frames[0].height, 52u);
}

TEST(ReadWsz, without_a_balance_sheet_the_volume_sheet_stands_in) {
    const ClassicSkinData data = read_entries(without(sheet_entries(ImageFormat::Bmp24), {"balance.bmp"}));
    ASSERT_EQ(data.balance_frames.size(), 28u);
    // The volume sheet is cut with balance's own rectangle, x 9 and 38 wide, not with the 68 pixel
    // wide volume frame; frame 3 starts at y 3 * 15 = 45.
    EXPECT_TRUE(shows_rectangle(data.balance_frames[3], Sheet::Volume, 9, 45, 38, 13));
    EXPECT_TRUE(same_pixels(data.sprites.at("bal_thumb"), data.sprites.at("vol_thumb")));
    EXPECT_TRUE(same_pixels(data.sprites.at("bal_thumb_p"), data.sprites.at("vol_thumb_p")));

    // With neither sheet the strips are empty, not 28 blank frames, so code that uses them has to
    // check before it indexes.
    const ClassicSkinData neither =
        read_entries(without(sheet_entries(ImageFormat::Bmp24), {"balance.bmp", "volume.bmp"}));
    EXPECT_TRUE(neither.volume_frames.empty());
    EXPECT_TRUE(neither.balance_frames.empty());
}

TEST(ReadWsz, a_missing_title_bar_sheet_leaves_out_its_24_sprites_only) {
    const ClassicSkinData data = read_entries(without(sheet_entries(ImageFormat::Bmp24), {"titlebar.bmp"}));
    // Counts the rows in the table itself, so that the 24 below is tied to the table and not only
    // to the result.
    const auto titlebar_rows = std::count_if(SPRITES.begin(), SPRITES.end(),
                                             [](const SpriteDef& row) { return row.sheet == Sheet::TitleBar; });
    EXPECT_EQ(titlebar_rows, 24);
    EXPECT_EQ(data.sprites.size(), SPRITES.size() - 24);
    EXPECT_FALSE(data.sprites.contains("clutter_v"));
    EXPECT_TRUE(data.sprites.contains("main"));
}

TEST(ReadWsz, a_sheet_smaller_than_a_row_gives_the_full_size_with_transparent_outside) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    // The codes are those of the full sheet at the same coordinates, so whatever still lies inside
    // the 300 x 84 pixels must look as usual.
    TestImage narrow{300, 84, std::vector<std::uint32_t>(300 * 84)};
    for (std::uint32_t y = 0; y < narrow.height; ++y)
        for (std::uint32_t x = 0; x < narrow.width; ++x)
            narrow.set(x, y, sheet_code(Sheet::TitleBar, x, y));
    entries[std::size_t(Sheet::TitleBar)].bytes = write_image(narrow, ImageFormat::Bmp24);
    const ClassicSkinData data = read_entries(entries);
    const SpriteImage& clutter_v = data.sprites.at("clutter_v");
    // The sprite keeps the size its row asks for, 8 x 7 enlarged to 32 x 28, though no part of it
    // lies on this sheet. Colour bytes are zero as well as alpha.
    EXPECT_EQ(clutter_v.width, 32u);
    EXPECT_EQ(clutter_v.height, 28u);
    EXPECT_TRUE(std::all_of(clutter_v.pixels->begin(), clutter_v.pixels->end(), [](std::uint8_t b) { return b == 0; }));
    // The title runs from x 27 to 302: its last two columns lie outside the 300 px sheet.
    const SpriteImage& title = data.sprites.at("title");
    // Title column 272 is sheet column 27 + 272 = 299, the last one there is; column 273 would be
    // 300 and is transparent.
    EXPECT_EQ(rgba_at(title, 4 * 272, 0), sheet_code(Sheet::TitleBar, 299, 0) << 8 | 0xff);
    EXPECT_EQ(rgba_at(title, 4 * 273, 0), 0u);
}

TEST(ReadWsz, a_narrow_equalizer_sheet_gives_zero_line_colours_and_a_clipped_graph) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    // At 315 rows the sheet still reaches the graph, y 294 to 312, and the preamp line at 314.
    // Only the width falls short: the line colours at x 115 are gone, and the graph loses its
    // columns from 100 on.
    TestImage narrow{100, 315, std::vector<std::uint32_t>(100 * 315)};
    for (std::uint32_t y = 0; y < narrow.height; ++y)
        for (std::uint32_t x = 0; x < narrow.width; ++x)
            narrow.set(x, y, sheet_code(Sheet::EqMain, x, y));
    entries[std::size_t(Sheet::EqMain)].bytes = write_image(narrow, ImageFormat::Bmp24);
    const ClassicSkinData data = read_entries(entries);
    // The list keeps its 19 items, each plain 0 without even the alpha byte that a colour read
    // from the sheet carries.
    EXPECT_EQ(data.eq_line_colors, std::vector<std::uint32_t>(19, 0));
    ASSERT_TRUE(data.eq_graph);
    EXPECT_EQ(pixel_word(*data.eq_graph, 99, 0) >> 24, 0xffu);
    for (std::uint32_t x = 100; x < 113; ++x)
        EXPECT_EQ(pixel_word(*data.eq_graph, x, 5), 0u) << x;
}

// The width identifies the file that was used, 99 for numbers.bmp and 108 for NUMS_EX.BMP; no
// width means that no digit sheet may result. Any word in files other than the two names adds a
// numbers.bmp that does not decode.
struct DigitCase {
    const char* name;
    std::vector<std::string> files;  // "numbers", "nums_ex", "broken numbers"
    std::optional<std::uint32_t> width;
};

class DigitSheet : public testing::TestWithParam<DigitCase> {};

TEST_P(DigitSheet, comes_from_numbers_or_else_nums_ex) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    const auto image = [](std::uint32_t width) {
        return write_image(TestImage{width, 13, std::vector<std::uint32_t>(std::size_t(width) * 13, 0x102030)},
                           ImageFormat::Bmp24);
    };
    for (const std::string& file : GetParam().files) {
        if (file == "numbers")
            entries.push_back(ZipEntrySpec{"numbers.bmp", image(99)});
        else if (file == "nums_ex")
            entries.push_back(ZipEntrySpec{"NUMS_EX.BMP", image(108)});
        else
            entries.push_back(ZipEntrySpec{"numbers.bmp", "damaged"});
    }
    const ClassicSkinData data = read_entries(entries);
    // Both must be present or both absent; this has to hold before the width is read from the
    // optional.
    ASSERT_EQ(data.numbers_sheet.has_value(), GetParam().width.has_value());
    if (GetParam().width) {
        EXPECT_EQ(data.numbers_sheet->width, *GetParam().width);
    }
}

// The damaged case sets the rule: nums_ex stands in only for a numbers.bmp that is absent. One
// that is there but does not decode leaves the skin without a digit sheet, even with a good
// nums_ex beside it.
INSTANTIATE_TEST_SUITE_P(Skins, DigitSheet,
                         testing::Values(DigitCase{"numbers_alone", {"numbers"}, 99u},
                                         DigitCase{"numbers_wins_over_nums_ex", {"numbers", "nums_ex"}, 99u},
                                         DigitCase{"nums_ex_alone", {"nums_ex"}, 108u},
                                         DigitCase{"damaged_numbers_gives_none", {"broken", "nums_ex"}, std::nullopt},
                                         DigitCase{"neither", {}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWsz, a_normal_region_clips_main_and_title_to_its_polygons) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    entries.push_back(ZipEntrySpec{"Region.TXT", "[Normal]\r\nNumPoints=4\r\nPointList=0,0, 10,0, 10,10, 0,10\r\n"});
    const ClassicSkinData data = read_entries(entries);
    for (const char* name : {"main", "title", "title_inactive"}) {
        const SpriteImage& sprite = data.sprites.at(name);
        // A step of 3 saves most of the comparisons and still meets every position within the
        // enlarged 4 x 4 blocks: x = 0, 3, 6, 9 fall on offsets 0, 3, 2, 1.
        for (std::uint32_t y = 0; y < sprite.height; y += 3)
            for (std::uint32_t x = 0; x < sprite.width; x += 3) {
                // The polygon is given in sheet pixels, so its 10 x 10 square covers 40 x 40
                // sprite pixels: x 39 is inside, since 39 / 4 = 9, and x 42 is outside. For the
                // title sprites it is measured from their own corner, not from the title's place
                // on the sheet.
                const bool inside = x / 4 < 10 && y / 4 < 10;
                EXPECT_EQ(rgba_at(sprite, x, y) & 0xff, inside ? 0xffu : 0u) << name << " " << x << "," << y;
            }
    }
    // Sprites without that mask keep every pixel.
    const SpriteImage& shade = data.sprites.at("shade");
    // The last pixel is the one farthest from the polygon at the origin, so it would be the first
    // to go if the mask reached this sprite.
    EXPECT_EQ(rgba_at(shade, shade.width - 1, shade.height - 1) & 0xff, 0xffu);
}

TEST(ReadWsz, names_match_in_any_case_and_any_folder) {
    std::vector<ZipEntrySpec> entries;
    for (auto entry : sheet_entries(ImageFormat::Bmp24)) {
        std::string upper = entry.name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        entry.name = "Skins/Foo/" + upper;
        entries.push_back(std::move(entry));
    }
    entries.push_back(ZipEntrySpec{"Skins/Foo/VISCOLOR.TXT", std::string(30, '\n') + "1,2,3\n"});
    const ClassicSkinData data = read_entries(entries);
    // The full count is the check: a sheet not found under its capital name would take its rows
    // out of the map.
    EXPECT_EQ(data.sprites.size(), SPRITES.size());
}

TEST(ReadWsz, text_files_give_their_colours_and_font) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    std::string vis;
    for (int i = 0; i < 30; ++i)
        vis += std::to_string(i) + ",0,0\n";
    entries.push_back(ZipEntrySpec{"viscolor.txt", vis});
    entries.push_back(ZipEntrySpec{"pledit.txt", "[Text]\nNormal=#123456\nCurrent=#abcdef\nFont=Arial Narrow\n"});
    const ClassicSkinData data = read_entries(entries);
    // All 30 lines are kept, so 24 is not an upper limit. The last line, "29,0,0", becomes 29 <<
    // 16: red sits in bits 16 to 23 here, unlike in eq_line_colors, where it is the lowest byte.
    ASSERT_EQ(data.vis_colors.size(), 30u);
    EXPECT_EQ(data.vis_colors[29], 29u << 16);
    EXPECT_EQ(data.playlist_normal, 0x123456u);
    EXPECT_EQ(data.playlist_current, 0xabcdefu);
    // The file names neither background, so these two are the defaults; a key left out does not
    // disturb the ones that are given.
    EXPECT_EQ(data.playlist_normal_bg, 0u);
    EXPECT_EQ(data.playlist_selected_bg, 0x0000c6u);
    EXPECT_EQ(data.playlist_font, std::string("Arial Narrow"));
}

}  // namespace
