// Hostile skin files: each gives its defined error or a capped result and never crashes (this file runs
// again under ASan and UBSan). A zip bomb, 100,000 entries, a lying entry, a cut archive, a bitmap header
// claiming 60,000 × 60,000 pixels, BMPs shorter than their headers claim, a region.txt of a million points, text files
// of invalid UTF-8 and NULs.

#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"
#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_bitmap.h"

#include <gtest/gtest.h>

namespace {

using namespace tolvex::skins;
using namespace tolvex::testing;

std::vector<ZipEntrySpec> small_skin() {
    return {ZipEntrySpec{"main.bmp", write_image(coded_sheet(Sheet::Main), ImageFormat::Bmp24)}};
}

TEST(HostileSkin, a_zip_bomb_of_8_MiB_entries_keeps_what_fits_into_the_total_cap) {
    std::vector<ZipEntrySpec> entries = small_skin();
    const std::string zeros(8 * SKIN_MIB, '\0');
    for (int i = 0; i < 12; ++i)
        entries.push_back(ZipEntrySpec{"bomb" + std::to_string(i) + ".txt", zeros});
    const std::string bomb = make_zip(entries);
    const auto archive = open_skin_archive(bomb);
    ASSERT_TRUE(archive);
    std::uint64_t total = 0;
    for (const auto& [key, contents] : archive->entries())
        for (const SkinArchive::Entry& entry : contents)
            total += entry.bytes.size();
    EXPECT_LE(total, 64 * SKIN_MIB);
    EXPECT_EQ(archive->entries().size(), 1u + 7u);  // main.bmp and the seven entries the rest of the cap holds
    const auto data = read_wsz(bomb);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->sprites.contains("main"));
}

TEST(HostileSkin, a_hundred_thousand_entries_are_refused_by_their_count) {
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 100'000; ++i)
        entries.push_back(ZipEntrySpec{"e" + std::to_string(i), "", ZipCompression::Store});
    const auto data = read_wsz(make_zip(entries));
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().text(), "the archive holds 100000 entries, more than 4096");
}

TEST(HostileSkin, a_main_bitmap_lying_about_its_size_is_left_out) {
    std::string bytes = make_zip({{"main.bmp", std::string(1'000'000, 'a')}});
    set_declared_size(bytes, "main.bmp", 100);
    EXPECT_EQ(read_wsz(bytes).error().text(), "no main.bmp");
}

TEST(HostileSkin, a_cut_archive_is_no_archive) {
    const std::string whole = make_zip(complete_skin_entries());
    for (std::size_t keep : {std::size_t(10), whole.size() / 3, whole.size() - 1}) {
        const auto data = read_wsz(whole.substr(0, keep));
        ASSERT_FALSE(data) << keep;
        EXPECT_TRUE(data.error().text().starts_with("not a zip archive (")) << data.error().text();
    }
}

// A BMP file header and a 40-byte info header, the pixel data starting right after them.
std::string bmp_header(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0) {
    std::string header(54, '\0');
    auto put = [&header](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    put(28, bits, 2);
    put(30, compression, 4);
    return header;
}

TEST(HostileSkin, a_bitmap_claiming_60000_by_60000_pixels_counts_as_undecodable) {
    // A 24-bit header that claims the size; the pixels are not there.
    const std::string header = bmp_header(60'000, 60'000, 24);
    auto entries = sheet_entries(ImageFormat::Bmp24);
    entries.front().bytes = header;
    const auto data = read_wsz(make_zip(entries));
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->sprites.contains("main"));
    EXPECT_TRUE(data->sprites.contains("title"));
    // One pixel over the side cap is undecodable too.
    entries.front().bytes =
        write_image(TestImage{4097, 1, std::vector<std::uint32_t>(4097, 0x808080)}, ImageFormat::Png);
    const auto wide = read_wsz(make_zip(entries));
    ASSERT_TRUE(wide);
    EXPECT_FALSE(wide->sprites.contains("main"));
}

TEST(HostileSkin, a_bmp_shorter_than_its_header_claims_is_refused_before_it_is_decoded) {
    // 67 bytes claiming 3879 x 1280 pixels: refused by its header, not by decoding 15 MiB of nothing.
    const std::string tiny = bmp_header(3879, 1280, 24) + std::string(13, '\x7f');
    ASSERT_EQ(tiny.size(), 67u);
    EXPECT_TRUE(is_truncated_bmp(tiny));
    EXPECT_EQ(decode_skin_bitmap(tiny), std::nullopt);
    // 5 pixels of 24 bits: rows of 15 bytes padded to 16.
    const std::string whole = bmp_header(5, 3, 24) + std::string(16 * 3, '\x40');
    const struct {
        const char* what;
        std::string bytes;
        bool truncated;
    } table[] = {
        {"every row there", whole, false},
        {"the last row's padding left out", whole.substr(0, whole.size() - 1), false},
        {"a byte of the last row missing", whole.substr(0, whole.size() - 2), true},
        {"top-down rows, one missing", bmp_header(5, -3, 24) + std::string(32, '\x40'), true},
        {"run-length coded, short by design", bmp_header(500, 500, 8, 1) + std::string(8, '\0'), false},
        {"not a BMP", std::string("\x89PNG\r\n\x1a\n") + std::string(80, '\0'), false},
        {"a header cut short", whole.substr(0, 20), false},
    };
    for (const auto& row : table)
        EXPECT_EQ(is_truncated_bmp(row.bytes), row.truncated) << row.what;
    EXPECT_TRUE(decode_skin_bitmap(whole).has_value());
}

TEST(HostileSkin, a_region_of_a_million_points_is_cut_to_the_point_cap) {
    std::string points;
    points.reserve(8'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        points += std::to_string(i % 275) + "," + std::to_string(i % 116) + ",";
    points += "\n";
    // The count asks for more points than the cap keeps, so no polygon forms.
    EXPECT_TRUE(parse_region_txt("[normal]\nnumpoints=1000000\npointlist=" + points).empty());
    const RegionMap capped = parse_region_txt("[normal]\nnumpoints=10000,10\npointlist=" + points);
    ASSERT_EQ(capped.at("normal").size(), 1u);
    EXPECT_EQ(capped.at("normal").front().size(), MAX_REGION_POINTS);
    auto entries = sheet_entries(ImageFormat::Bmp24);
    entries.push_back(ZipEntrySpec{"region.txt", "[normal]\nnumpoints=10000\npointlist=" + points});
    const auto data = read_wsz(make_zip(entries));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->sprites.at("main").width, 1100u);
}

TEST(HostileSkin, text_files_of_invalid_utf8_and_nuls_give_defaults_or_what_reads) {
    auto entries = sheet_entries(ImageFormat::Bmp24);
    const std::string garbage(
        "\xFF\xFE\0\0[normal]\0numpoints=\xC0\x80"
        "4\n\0\0\0pointlist=\xED\xA0\x80",
        40);
    entries.push_back(ZipEntrySpec{"region.txt", garbage});
    entries.push_back(ZipEntrySpec{"viscolor.txt", garbage + std::string(500, '\0')});
    entries.push_back(ZipEntrySpec{"pledit.txt", std::string("normal=#12\0"
                                                             "34\nfont=\xFF\xFE\n",
                                                             22)});
    const auto data = read_wsz(make_zip(entries));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->vis_colors.size(), 24u);
    EXPECT_EQ(data->playlist_normal, 0x00FF00u);
    EXPECT_EQ(data->playlist_font, std::string("\xEF\xBF\xBD\xEF\xBF\xBD"));
    EXPECT_EQ(data->sprites.size(), SPRITES.size());
}

}  // namespace
