#pragma once
// Classic skins generated in the test. Coded sheets carry in every pixel which sheet it belongs to and
// where (so a cut sprite shows exactly which rectangle it came from); patterned sheets repeat a few
// colours (for the palette formats); presentable skins look like a real skin (flat panels, bevelled
// buttons, legible glyphs) for pictures and end-to-end runs. No real skin file is ever used.
// Test thread only.

#include "skins/support/bmp_writer.h"
#include "skins/wsz/sprite_table.h"
#include "support/zip_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::testing {

// The smallest size holding every rectangle the reader cuts from the sheet (rows, strips, graph pieces).
struct SheetSize {
    std::uint32_t width;
    std::uint32_t height;
};
SheetSize sheet_size(skins::Sheet sheet);

// 0xRRGGBB: red the low byte of x, green the low byte of y, blue the sheet's number and the high bits.
std::uint32_t sheet_code(skins::Sheet sheet, std::uint32_t x, std::uint32_t y);
TestImage coded_sheet(skins::Sheet sheet);
// A pattern of `colours` colours over the sheet's size.
TestImage patterned_sheet(skins::Sheet sheet, std::size_t colours);

// The twelve sheets as "<name>.bmp" entries in the format (coded, or patterned where the format holds
// too few colours for the code).
std::vector<ZipEntrySpec> sheet_entries(ImageFormat format);

// A complete classic skin: the twelve coded sheets (24-bit), text.bmp, numbers.bmp, region.txt,
// viscolor.txt and pledit.txt.
std::vector<ZipEntrySpec> complete_skin_entries();

// A skin that looks like one: `hue` (0 to 359) sets its colours, `title` is painted in its title bar.
std::string presentable_skin(int hue, const std::string& title);

}  // namespace tolvex::testing
