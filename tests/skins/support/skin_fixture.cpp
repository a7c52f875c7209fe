/*
 * Builds two kinds of skin in memory. The test kind fills each sheet with computed pixels, either
 * a position code or a pattern of few colours, and the presentable kind paints its sheets with
 * QPainter from a five-colour palette. Both rely on sheet_size, which takes a sheet's extent from
 * the sprite table, so the generated bitmaps grow with that table. Painted pictures pass through
 * from_qimage into a TestImage, and write_image turns either kind into file bytes held in zip
 * entries. The text and number sheets have fixed sizes of their own and serve both kinds of skin.
 */
#include "skins/support/skin_fixture.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <map>

namespace tolvex::testing {

namespace {

using skins::Sheet;

// Glyphs of 4 × 5 pixels in the 5 × 6 cells of text.bmp, by the character a cell shows.
const std::map<char, std::array<const char*, 5>>& glyphs() {
    // Letters are stored in lower case only, so callers must fold case before the lookup. Each
    // shape is five strings of four characters from the top row down, and '#' marks an inked
    // pixel. The table is built on the first call and then shared by reference.
    static const std::map<char, std::array<const char*, 5>> table = {
        {'a', {".##.", "#..#", "####", "#..#", "#..#"}}, {'b', {"###.", "#..#", "###.", "#..#", "###."}},
        {'c', {".###", "#...", "#...", "#...", ".###"}}, {'d', {"###.", "#..#", "#..#", "#..#", "###."}},
        {'e', {"####", "#...", "###.", "#...", "####"}}, {'f', {"####", "#...", "###.", "#...", "#..."}},
        {'g', {".###", "#...", "#.##", "#..#", ".###"}}, {'h', {"#..#", "#..#", "####", "#..#", "#..#"}},
        {'i', {"###.", ".#..", ".#..", ".#..", "###."}}, {'j', {"..##", "...#", "...#", "#..#", ".##."}},
        {'k', {"#..#", "#.#.", "##..", "#.#.", "#..#"}}, {'l', {"#...", "#...", "#...", "#...", "####"}},
        {'m', {"#..#", "####", "####", "#..#", "#..#"}}, {'n', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
        {'o', {".##.", "#..#", "#..#", "#..#", ".##."}}, {'p', {"###.", "#..#", "###.", "#...", "#..."}},
        {'q', {".##.", "#..#", "#..#", "#.##", ".###"}}, {'r', {"###.", "#..#", "###.", "#.#.", "#..#"}},
        {'s', {".###", "#...", ".##.", "...#", "###."}}, {'t', {"####", ".#..", ".#..", ".#..", ".#.."}},
        {'u', {"#..#", "#..#", "#..#", "#..#", ".##."}}, {'v', {"#..#", "#..#", "#..#", ".##.", ".##."}},
        {'w', {"#..#", "#..#", "####", "####", "#..#"}}, {'x', {"#..#", ".##.", ".##.", ".##.", "#..#"}},
        {'y', {"#..#", "#..#", ".###", "...#", "###."}}, {'z', {"####", "..#.", ".#..", "#...", "####"}},
        {'0', {".##.", "#..#", "#..#", "#..#", ".##."}}, {'1', {".#..", "##..", ".#..", ".#..", "###."}},
        {'2', {"###.", "...#", ".##.", "#...", "####"}}, {'3', {"###.", "...#", ".##.", "...#", "###."}},
        {'4', {"#..#", "#..#", "####", "...#", "...#"}}, {'5', {"####", "#...", "###.", "...#", "###."}},
        {'6', {".##.", "#...", "###.", "#..#", ".##."}}, {'7', {"####", "...#", "..#.", ".#..", ".#.."}},
        {'8', {".##.", "#..#", ".##.", "#..#", ".##."}}, {'9', {".##.", "#..#", ".###", "...#", ".##."}},
        {'.', {"....", "....", "....", "....", ".#.."}}, {':', {"....", ".#..", "....", ".#..", "...."}},
        {'(', {"..#.", ".#..", ".#..", ".#..", "..#."}}, {')', {".#..", "..#.", "..#.", "..#.", ".#.."}},
        {'-', {"....", "....", "####", "....", "...."}}, {'\'', {".#..", ".#..", "....", "....", "...."}},
        {'!', {".#..", ".#..", ".#..", "....", ".#.."}}, {'_', {"....", "....", "....", "....", "####"}},
        {'+', {"....", ".#..", "###.", ".#..", "...."}}, {'/', {"...#", "..#.", ".#..", "#...", "...."}},
        {'[', {".##.", ".#..", ".#..", ".#..", ".##."}}, {']', {".##.", "..#.", "..#.", "..#.", ".##."}},
        {',', {"....", "....", "....", ".#..", "#..."}}, {'=', {"....", "####", "....", "####", "...."}},
        {'%', {"#..#", "..#.", ".#..", "#...", "#..#"}}, {'?', {"###.", "...#", ".##.", "....", ".#.."}},
        {'*', {"....", "#.#.", ".#..", "#.#.", "...."}}};
    return table;
}

// Where text.bmp keeps a character: (column, row y).
std::pair<int, int> cell_of(char c) {
    // The first value is a column index, which text_sheet multiplies by 5, while the second is
    // already a pixel row: 0, 6 or 12.
    if (c >= 'a' && c <= 'z')
        return {c - 'a', 0};
    if (c >= '0' && c <= '9')
        return {c - '0', 6};
    // A character's index plus 10 is its column, since the digits take columns 0 to 9 of this row.
    // The search starts at index 1, so the leading dot only holds column 10 and '.' itself lands
    // in column 11. The last character, '#', is at index 20 and gets column 30, the last of the 31
    // cells.
    constexpr std::string_view ROW6 = "..:()-'!_+\\/[]^&%,=$#";
    const std::size_t at = ROW6.find(c, 1);
    if (at != std::string_view::npos)
        return {int(at) + 10, 6};
    if (c == '?')
        return {3, 12};
    if (c == '*')
        return {4, 12};
    // Any other character gets the last cell of the first row. No character in the glyph table
    // reaches this, so a glyph added there needs a place above, or it will be drawn in this cell.
    return {30, 0};
}

// Copies pixel by pixel into row-major 0xRRGGBB values. The vector is sized first because
// TestImage::set writes by index and does not grow it.
TestImage from_qimage(const QImage& picture) {
    TestImage image;
    image.width = std::uint32_t(picture.width());
    image.height = std::uint32_t(picture.height());
    image.rgb.resize(std::size_t(image.width) * image.height);
    // QImage::pixel returns the alpha in the top byte, and the mask drops it to keep the plain
    // 24-bit form that TestImage holds.
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            image.set(x, y, picture.pixel(int(x), int(y)) & 0xffffff);
    return image;
}

// Paints a raised button, or a sunken one when pressed, with one-pixel edges that lie inside the
// rectangle. QRect::right and bottom are the last covered pixels, so neighbouring buttons do not
// bleed into each other.
void bevel(QPainter& p, QRect r, QColor face, bool pressed = false) {
    p.fillRect(r, face);
    // Pressing swaps the tones, so for a pressed button `light` holds the darker colour and `dark`
    // the lighter one.
    const QColor light = pressed ? face.darker(150) : face.lighter(150);
    const QColor dark = pressed ? face.lighter(150) : face.darker(170);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // The bottom and right edges are painted last and so own the top-right and bottom-left corner
    // pixels.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
}

// The point (x, y) is the top left of the 4 × 5 shape. A character without a shape draws nothing,
// which is how a space becomes a gap in words().
void glyph(QPainter& p, int x, int y, char c, QColor ink) {
    const auto found = glyphs().find(c);
    if (found == glyphs().end())
        return;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 4; ++column)
            if (found->second[std::size_t(row)][column] == '#')
                p.fillRect(QRect(x + column, y + row, 1, 1), ink);
}

void words(QPainter& p, int x, int y, const std::string& text, QColor ink) {
    for (char c : text) {
        // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
        // behaviour is undefined.
        glyph(p, x, y, char(std::tolower(static_cast<unsigned char>(c))), ink);
        // The pen moves on even when nothing was drawn, so a text takes 5 pixels for each byte,
        // and a multi-byte UTF-8 character leaves several blank cells.
        x += 5;
    }
}

// Transport glyphs drawn in a button's face.
void transport_glyph(QPainter& p, QRect r, int which, QColor ink) {
    // All shapes are placed relative to the centre, which rounds down. The play button at x 16, 23
    // wide, covers 16 to 38 and so has its centre at x 27.
    const QPoint c = r.center();
    // Without a pen the polygons are filled with no outline that would widen them. Pen and brush
    // stay set on the painter afterwards, but the fillRect calls name their own colour and are not
    // affected.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // `left` is the x of the upright side, and the tip lies 5 pixels from it, to the right for dir
    // 1 and to the left for dir -1.
    auto triangle = [&](int left, int dir) {
        const QPoint points[3] = {QPoint(left, c.y() - 4), QPoint(left, c.y() + 4), QPoint(left + dir * 5, c.y())};
        p.drawPolygon(points, 3);
    };
    switch (which) {
        case 0:  // previous
            p.fillRect(QRect(c.x() - 5, c.y() - 4, 2, 9), ink);
            triangle(c.x() + 3, -1);
            break;
        case 1:  // play
            triangle(c.x() - 2, 1);
            break;
        case 2:  // pause
            p.fillRect(QRect(c.x() - 3, c.y() - 4, 2, 9), ink);
            p.fillRect(QRect(c.x() + 1, c.y() - 4, 2, 9), ink);
            break;
        case 3:  // stop
            p.fillRect(QRect(c.x() - 3, c.y() - 3, 7, 7), ink);
            break;
        case 4:  // next
            triangle(c.x() - 3, 1);
            p.fillRect(QRect(c.x() + 3, c.y() - 4, 2, 9), ink);
            break;
        // Any number outside 0 to 4 ends here; the callers pass 5.
        default: {  // eject
            const QPoint points[3] = {QPoint(c.x() - 5, c.y() + 1), QPoint(c.x() + 5, c.y() + 1),
                                      QPoint(c.x(), c.y() - 4)};
            p.drawPolygon(points, 3);
            p.fillRect(QRect(c.x() - 5, c.y() + 3, 11, 2), ink);
        }
    }
}

// Both skin builders fill this by position and all members have the same type, so a changed order
// would compile and silently swap colours. The panel is the background, the face is for buttons,
// the display for recessed areas, the ink for text and symbols, and the accent for digits, levels
// and highlights.
struct Palette {
    QColor panel, face, display, ink, accent;
};

// Takes its size from the sprite table, so every rectangle the reader cuts lies inside the
// picture, and areas no painter touches keep the fill colour.
QImage canvas(Sheet sheet, QColor fill) {
    const SheetSize size = sheet_size(sheet);
    QImage image(int(size.width), int(size.height), QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage main_sheet(const Palette& c, const std::string& title) {
    QImage image = canvas(Sheet::Main, c.panel);
    QPainter p(&image);
    bevel(p, QRect(0, 0, 275, 116), c.panel);
    // The display: time, visualiser and the information strip.
    p.fillRect(QRect(9, 21, 96, 42), c.display);
    words(p, 48, 27, "01:23", c.accent);
    for (int band = 0; band < 19; ++band) {
        // Gives a fixed, uneven spectrum with bars 3 to 14 pixels high: band 0 gets 3, band 1 gets
        // 10 and band 2 gets 5. Subtracting the level from 59 makes all bars stand on the same
        // base line.
        const int level = 3 + (band * 7) % 12;
        p.fillRect(QRect(24 + band * 4, 59 - level, 3, level), c.accent.lighter(100 + band * 4));
    }
    p.fillRect(QRect(109, 24, 158, 12), c.display);
    // Thirty characters take 150 pixels from x 112 and end at 262, inside the strip, which ends at
    // 267.
    words(p, 112, 27, title.substr(0, 30), c.ink);
    p.fillRect(QRect(109, 41, 26, 10), c.display);
    p.fillRect(QRect(154, 41, 18, 10), c.display);
    words(p, 111, 43, "320", c.ink);
    words(p, 156, 43, "44", c.ink);
    // Sliders and the position bar.
    p.fillRect(QRect(107, 61, 68, 4), c.display);
    p.fillRect(QRect(107, 61, 50, 4), c.accent);
    p.fillRect(QRect(177, 61, 38, 4), c.display);
    p.fillRect(QRect(16, 75, 248, 4), c.display);
    p.fillRect(QRect(16, 75, 90, 4), c.accent);
    bevel(p, QRect(100, 72, 29, 10), c.face);
    // Transport buttons, shuffle and repeat.
    for (int i = 0; i < 5; ++i) {
        // The last of the five buttons is one pixel narrower than the 23-pixel step.
        // cbuttons_sheet uses the same widths, so the two must change together.
        const QRect button(16 + i * 23, 88, i == 4 ? 22 : 23, 18);
        bevel(p, button, c.face);
        transport_glyph(p, button, i, c.ink);
    }
    const QRect eject(136, 89, 22, 16);
    bevel(p, eject, c.face);
    transport_glyph(p, eject, 5, c.ink);
    bevel(p, QRect(164, 89, 47, 15), c.face);
    words(p, 170, 94, "shuf", c.ink);
    // Shares pixel column 210 with the shuffle button before it, and being drawn later, it covers
    // that column.
    bevel(p, QRect(210, 89, 28, 15), c.face);
    words(p, 214, 94, "rep", c.ink);
    return image;
}

QImage titlebar_sheet(const Palette& c, const std::string& title) {
    QImage image = canvas(Sheet::TitleBar, c.panel);
    QPainter p(&image);
    for (int active = 0; active < 2; ++active) {
        // Loop value 0 is the accent-coloured bar at y 0, and value 1 is the panel-coloured one at
        // y 15.
        const QRect bar(27, active == 0 ? 0 : 15, 275, 14);
        p.fillRect(bar, active == 0 ? c.accent.darker(130) : c.panel.darker(120));
        // Forty characters take 200 pixels and stop well before the three buttons, which begin 244
        // pixels into the bar.
        words(p, bar.left() + 8, bar.top() + 5, title.substr(0, 40), c.ink);
        for (int button = 0; button < 3; ++button)
            bevel(p, QRect(bar.left() + 244 + button * 10, bar.top() + 3, 9, 9), c.face);
    }
    for (int shade = 0; shade < 2; ++shade)
        p.fillRect(QRect(27, shade == 0 ? 29 : 42, 275, 13), c.accent.darker(140 + shade * 20));
    // These three buttons keep their pressed picture directly below the normal one, while the
    // pairs at y 18 and y 27 keep it to the right.
    for (int i = 0; i < 3; ++i) {
        bevel(p, QRect(i * 9, 0, 9, 9), c.face);
        bevel(p, QRect(i * 9, 9, 9, 9), c.face, true);
    }
    bevel(p, QRect(0, 18, 9, 9), c.face);
    bevel(p, QRect(9, 18, 9, 9), c.face, true);
    bevel(p, QRect(0, 27, 9, 9), c.face);
    bevel(p, QRect(9, 27, 9, 9), c.face, true);
    p.fillRect(QRect(304, 0, 8, 43), c.panel.darker(120));
    return image;
}

QImage cbuttons_sheet(const Palette& c) {
    QImage image = canvas(Sheet::CButtons, c.panel);
    QPainter p(&image);
    for (int pressed = 0; pressed < 2; ++pressed) {
        for (int i = 0; i < 5; ++i) {
            // The pressed row starts 18 pixels down, one button height. The eject button is only
            // 16 high, so its pressed picture starts at y 16 instead.
            const QRect button(i * 23, pressed * 18, i == 4 ? 22 : 23, 18);
            bevel(p, button, c.face, pressed == 1);
            transport_glyph(p, button, i, c.ink);
        }
        const QRect eject(114, pressed * 16, 22, 16);
        bevel(p, eject, c.face, pressed == 1);
        transport_glyph(p, eject, 5, c.ink);
    }
    return image;
}

QImage text_sheet(const Palette& c) {
    // 31 columns of 5 pixels and 3 rows of 6, matching the cells that cell_of hands out.
    QImage image(155, 18, QImage::Format_RGB32);
    image.fill(c.display);
    QPainter p(&image);
    for (const auto& [character, shape] : glyphs()) {
        const auto [column, row] = cell_of(character);
        glyph(p, column * 5, row, character, c.ink);
    }
    return image;
}

// Digits of 9 × 13 in seven segments; 90 is the blank cell, 99 the minus.
QImage numbers_sheet(const Palette& c) {
    // Twelve cells of 9 pixels: ten digits, the blank at 90, which keeps the fill colour, and the
    // minus at 99.
    QImage image(108, 13, QImage::Format_RGB32);
    image.fill(c.display);
    QPainter p(&image);
    // Each string lists the lit segments of the digit at that index. 'a', 'g' and 'd' are the
    // horizontals from top to bottom, 'b' and 'c' the right side, 'f' and 'e' the left side.
    constexpr std::array<const char*, 10> SEGMENTS = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                                      "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    auto segment = [&](int x, char s) {
        switch (s) {
            case 'a':
                p.fillRect(QRect(x + 2, 1, 5, 1), c.accent);
                break;
            case 'b':
                p.fillRect(QRect(x + 7, 2, 1, 4), c.accent);
                break;
            case 'c':
                p.fillRect(QRect(x + 7, 7, 1, 4), c.accent);
                break;
            case 'd':
                p.fillRect(QRect(x + 2, 11, 5, 1), c.accent);
                break;
            case 'e':
                p.fillRect(QRect(x + 1, 7, 1, 4), c.accent);
                break;
            case 'f':
                p.fillRect(QRect(x + 1, 2, 1, 4), c.accent);
                break;
            default:
                p.fillRect(QRect(x + 2, 6, 5, 1), c.accent);
        }
    };
    for (int digit = 0; digit < 10; ++digit)
        for (const char* s = SEGMENTS[std::size_t(digit)]; *s; ++s)
            segment(digit * 9, *s);
    // The minus is the middle segment alone, which the lambda draws in its default branch.
    segment(99, 'g');
    return image;
}

// Paints the sheets that carry no text. Sheets without a case of their own become one large bevel,
// so the sprites cut from them show no separate pressed or selected state.
QImage plain_sheet(Sheet sheet, const Palette& c) {
    QImage image = canvas(sheet, c.panel);
    QPainter p(&image);
    switch (sheet) {
        case Sheet::Volume:
        case Sheet::Balance:
            // 28 frames, 15 pixels apart and 13 high, whose bar grows with the frame: 2 pixels in
            // frame 0, 34 in frame 13 and the full 68 in frame 27. Multiplying before dividing
            // keeps the integer division from giving 0 for every frame but the last.
            for (int i = 0; i < 28; ++i) {
                p.fillRect(QRect(0, i * 15, 68, 13), c.display);
                p.fillRect(QRect(0, i * 15 + 5, 68 * (i + 1) / 28, 3), c.accent);
            }
            bevel(p, QRect(0, 422, 14, 11), c.face, true);
            bevel(p, QRect(15, 422, 14, 11), c.face);
            break;
        case Sheet::PosBar:
            p.fillRect(QRect(0, 3, 248, 4), c.display);
            bevel(p, QRect(248, 0, 29, 10), c.face);
            bevel(p, QRect(278, 0, 29, 10), c.face, true);
            break;
        case Sheet::EqMain: {
            bevel(p, QRect(0, 0, 275, 116), c.panel);
            p.fillRect(QRect(0, 134, 275, 14), c.accent.darker(130));
            p.fillRect(QRect(0, 149, 275, 14), c.panel.darker(120));
            for (int i = 0; i < 28; ++i) {
                // Frames 0 to 13 fill the row at y 164 and frames 14 to 27 the row at y 229, so
                // frame 14 is back at x 13.
                const QRect frame(13 + 15 * (i % 14), i < 14 ? 164 : 229, 14, 63);
                p.fillRect(frame, c.display);
                p.fillRect(QRect(frame.left() + 5, frame.top() + 2, 4, 59), c.accent.darker(100 + i * 3));
            }
            bevel(p, QRect(0, 164, 11, 11), c.face);
            bevel(p, QRect(0, 176, 11, 11), c.face, true);
            p.fillRect(QRect(0, 294, 113, 19), c.display);
            // One pixel for each of the 19 graph rows, each a little lighter than the one above.
            // This column at x 115 and the line at y 314 are why sheet_size asks for at least 116
            // × 315 here.
            for (int i = 0; i < 19; ++i)
                p.fillRect(QRect(115, 294 + i, 1, 1), c.accent.lighter(100 + i * 5));
            p.fillRect(QRect(0, 314, 113, 1), c.ink);
            break;
        }
        case Sheet::PlaylistEdit:
            p.fillRect(QRect(0, 0, 178, 20), c.accent.darker(130));
            p.fillRect(QRect(0, 21, 178, 20), c.panel.darker(120));
            p.fillRect(QRect(0, 42, 51, 29), c.panel);
            p.fillRect(QRect(0, 72, 276, 38), c.panel.darker(110));
            bevel(p, QRect(52, 53, 8, 18), c.face);
            break;
        default:
            bevel(p, QRect(0, 0, int(sheet_size(sheet).width), int(sheet_size(sheet).height)), c.face);
    }
    return image;
}

}  // namespace

SheetSize sheet_size(Sheet sheet) {
    // Starting at 1 × 1 gives a sheet without rows in the table a valid, non-empty image.
    SheetSize size{1, 1};
    for (const skins::SpriteDef& row : skins::SPRITES) {
        if (row.sheet != sheet)
            continue;
        // x + w is the first column past the sprite, so the largest such value is the width
        // needed; the height works the same way.
        size.width = std::max(size.width, row.x + row.w);
        size.height = std::max(size.height, row.y + row.h);
    }
    // The strips and graph pieces the reader cuts beyond the table's rows.
    if (sheet == Sheet::Volume || sheet == Sheet::Balance) {
        size.width = std::max(size.width, 68u);
        // The last of the 28 frames starts at 27 · 15 = 405 and is 13 high, which needs 418 rows.
        size.height = std::max(size.height, 27u * 15u + 13u);
    }
    if (sheet == Sheet::EqMain) {
        size.width = std::max(size.width, 116u);
        size.height = std::max(size.height, 315u);
    }
    return size;
}

// The code is reversible while x and y are below 1024 and the sheet's number is below 16; beyond
// that the fields overlap. For sheet 3 at (300, 260), red is 44, green is 4 and blue is 48 + 4 + 1
// = 53, giving 0x2C0435. The tool test's coded_at undoes exactly this layout, so both must change
// together.
std::uint32_t sheet_code(Sheet sheet, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t blue = std::uint32_t(sheet) << 4 | (x >> 8) << 2 | (y >> 8);
    return (x & 0xff) << 16 | (y & 0xff) << 8 | blue;
}

// Nearly every pixel has a colour of its own, so this image suits only the formats without a
// palette.
TestImage coded_sheet(Sheet sheet) {
    const SheetSize size = sheet_size(sheet);
    TestImage image{size.width, size.height, std::vector<std::uint32_t>(std::size_t(size.width) * size.height)};
    for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x)
            image.set(x, y, sheet_code(sheet, x, y));
    return image;
}

// `colours` must not be zero, as it is the divisor of the remainder below. The image holds at most
// that many different colours, so it fits a palette of that size.
TestImage patterned_sheet(Sheet sheet, std::size_t colours) {
    const SheetSize size = sheet_size(sheet);
    TestImage image{size.width, size.height, std::vector<std::uint32_t>(std::size_t(size.width) * size.height)};
    for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x) {
            // The product of the two coarse block numbers breaks up the plain diagonal stripes. At
            // (10, 6) the sum is 70 + 18 + 2 · 2 = 92, so with 16 colours k is 12.
            const std::uint32_t k = (x * 7 + y * 3 + (x / 5) * (y / 3)) % std::uint32_t(colours);
            // The multiplier is odd, so different values of k stay different after the cut to 24
            // bits. The sheet's number shifts the whole set of colours, which sets equal-sized
            // sheets apart.
            image.set(x, y, (k * 0x3b2f17u + std::uint32_t(sheet) * 0x010101u) & 0xffffff);
        }
    return image;
}

std::vector<ZipEntrySpec> sheet_entries(ImageFormat format) {
    std::vector<ZipEntrySpec> entries;
    for (std::size_t i = 0; i < skins::SHEET_COUNT; ++i) {
        // The index serves as both enum value and position in SHEET_NAMES, so the two must keep
        // the same order.
        const auto sheet = Sheet(i);
        const std::size_t capacity = colour_capacity(format);
        // Palette formats hold 256 colours at most, too few for the position code, and get the
        // pattern instead.
        const TestImage image = capacity <= 256 ? patterned_sheet(sheet, capacity) : coded_sheet(sheet);
        entries.push_back(ZipEntrySpec{std::string(skins::SHEET_NAMES[i]) + ".bmp", write_image(image, format)});
    }
    return entries;
}

// Returns the entries rather than an archive, so the caller zips them itself. text.bmp and
// numbers.bmp are painted here because they are not among the coded sheets.
std::vector<ZipEntrySpec> complete_skin_entries() {
    std::vector<ZipEntrySpec> entries = sheet_entries(ImageFormat::Bmp24);
    const Palette colours{QColor(70, 74, 90), QColor(120, 126, 150), QColor(10, 12, 20), QColor(230, 232, 240),
                          QColor(90, 200, 120)};
    entries.push_back(ZipEntrySpec{"text.bmp", write_image(from_qimage(text_sheet(colours)), ImageFormat::Bmp24)});
    entries.push_back(
        ZipEntrySpec{"numbers.bmp", write_image(from_qimage(numbers_sheet(colours)), ImageFormat::Bmp24)});
    // NumPoints counts x,y pairs, not numbers, and must match its list. The first outline leaves
    // out the main window's top corners, which the render test checks as transparent pixels.
    entries.push_back(ZipEntrySpec{"region.txt",
                                   "[Normal]\nNumPoints=8\nPointList=0,1, 275,1, 275,115, 0,115, 0,1, 3,0, 272,0, "
                                   "272,1\n[WindowShade]\nNumPoints=4\nPointList=0,0,275,0,275,14,0,14\n"});
    std::string vis;
    for (int i = 0; i < 24; ++i)
        vis += std::to_string(i * 10) + "," + std::to_string(255 - i * 10) + "," + std::to_string(i * 5) +
               ", // colour " + std::to_string(i) + "\n";
    entries.push_back(ZipEntrySpec{"viscolor.txt", vis});
    entries.push_back(ZipEntrySpec{"pledit.txt",
                                   "[Text]\nNormal=#00FF00\nCurrent=#FFFFFF\nNormalBG=#000000\nSelectedBG=#0000C6\n"
                                   "Font=Arial\n"});
    return entries;
}

// Returns the finished archive's bytes. The title is painted on the main sheet as well as in the
// title bar, in the lower-case glyphs above.
std::string presentable_skin(int hue, const std::string& title) {
    // The accent lies 150 degrees round the colour wheel and is wrapped, so hue 300 gives 90. The
    // hue itself is not wrapped and must already be in 0 to 359.
    const Palette c{QColor::fromHsv(hue, 60, 70), QColor::fromHsv(hue, 50, 130), QColor::fromHsv(hue, 80, 22),
                    QColor::fromHsv(hue, 15, 240), QColor::fromHsv((hue + 150) % 360, 170, 235)};
    std::vector<ZipEntrySpec> entries;
    auto add = [&entries](const std::string& name, const QImage& image) {
        entries.push_back(ZipEntrySpec{name, write_image(from_qimage(image), ImageFormat::Bmp24)});
    };
    add("main.bmp", main_sheet(c, title));
    add("titlebar.bmp", titlebar_sheet(c, title));
    add("cbuttons.bmp", cbuttons_sheet(c));
    add("text.bmp", text_sheet(c));
    add("numbers.bmp", numbers_sheet(c));
    // These nine, with the three painted sheets above, make up the twelve; a sheet missing here
    // would be missing from the skin.
    for (Sheet sheet : {Sheet::PlayPause, Sheet::MonoStereo, Sheet::PosBar, Sheet::Volume, Sheet::Balance,
                        Sheet::ShuffleRepeat, Sheet::PlaylistEdit, Sheet::EqMain, Sheet::EqShade})
        add(std::string(skins::sheet_name(sheet)) + ".bmp", plain_sheet(sheet, c));
    entries.push_back(ZipEntrySpec{"region.txt",
                                   "[Normal]\nNumPoints=8\nPointList=3,0, 272,0, 275,3, 275,113, 272,116, 3,116, "
                                   "0,113, 0,3\n"});
    // QColor::name gives "#rrggbb", and mid(1) drops its '#' because the text before it already
    // ends in one.
    entries.push_back(ZipEntrySpec{"pledit.txt", "[Text]\nNormal=#" + c.ink.name().mid(1).toStdString() +
                                                     "\nCurrent=#FFFFFF\nNormalBG=#" +
                                                     c.display.name().mid(1).toStdString() + "\nSelectedBG=#" +
                                                     c.face.name().mid(1).toStdString() + "\nFont=Sans\n"});
    return make_zip(entries);
}

}  // namespace tolvex::testing
