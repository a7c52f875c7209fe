/*
 * Turns the bytes of a skin archive into sprites, slider strips, colours, a playlist font and
 * window outlines. read_wsz stops with an error when the archive does not open or holds no usable
 * main.bmp; from there on it only fills fields, and a missing piece leaves its field empty or at
 * its default. The decoded sheets sit in one array indexed by Sheet, which the cutting functions
 * read through sheet(). decode_sheets has to run before the later lookups in the archive, because
 * choosing the main sheet settles which folder the other files come from.
 */
#include "skins/wsz/read_wsz.h"

#include "framework/core/utf8_repair.h"
#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_colors.h"
#include "skins/wsz/skin_text.h"
#include "skins/wsz/sprite_table.h"

#include <array>
#include <optional>

namespace tolvex::skins {

namespace {

using Sheets = std::array<std::optional<SkinBitmap>, SHEET_COUNT>;

// The strips' rectangles in their sheets.
constexpr std::uint32_t STRIP_STEP = 15;
constexpr std::uint32_t VOLUME_FRAME_W = 68;
constexpr std::uint32_t BALANCE_FRAME_X = 9;
constexpr std::uint32_t BALANCE_FRAME_W = 38;
constexpr std::uint32_t SLIDER_FRAME_H = 13;
constexpr std::uint32_t EQ_FRAME_X = 13;
constexpr std::uint32_t EQ_FRAME_W = 14;
constexpr std::uint32_t EQ_FRAME_H = 63;
// The 28 equalizer frames lie in two rows of 14: the upper covers y 164 to 226, the lower y 229 to
// 291, which ends just above the graph at 294.
constexpr std::uint32_t EQ_FRAME_TOP_ROW_Y = 164;
constexpr std::uint32_t EQ_FRAME_BOTTOM_ROW_Y = 229;
constexpr std::uint32_t EQ_FRAMES_PER_ROW = 14;
// The equalizer graph: its background, the column of its line colours beside it, the preamp line below.
constexpr std::uint32_t EQ_GRAPH_Y = 294;
constexpr std::uint32_t EQ_GRAPH_W = 113;
constexpr std::uint32_t EQ_GRAPH_H = 19;
// The graph takes columns 0 to 112, so column 115 lies outside it and the colour pixels do not
// appear in eq_graph.
constexpr std::uint32_t EQ_LINE_COLORS_X = 115;
constexpr std::uint32_t PREAMP_LINE_Y = 314;

// The pointer leads into the array and is good only while that Sheets object lives. Null stands
// for a sheet that is absent or did not decode.
const SkinBitmap* sheet(const Sheets& sheets, Sheet which) {
    const auto& slot = sheets[std::size_t(which)];
    return slot ? &*slot : nullptr;
}

bool is_modern_skin(const SkinArchive& archive) {
    if (archive.contains("skin.xml"))
        return true;
    // Keys are base names with ASCII letters lower-cased, so the suffix test finds
    // "scripts/Main.MAKI" despite its folder and capitals.
    for (const auto& [key, contents] : archive.entries()) {
        if (key.ends_with(".maki"))
            return true;
    }
    return false;
}

// Step 3 and 4: every sheet that is there and decodes, the main sheet first, whose folder the others then
// come from where they can; the volume sheet stands in for a missing balance.
Sheets decode_sheets(SkinArchive& archive) {
    Sheets sheets;
    sheets[std::size_t(Sheet::Main)] = decode_main_sheet(archive);
    bool any = sheets[std::size_t(Sheet::Main)].has_value();
    for (std::size_t i = 0; i < SHEET_COUNT; ++i) {
        if (i == std::size_t(Sheet::Main))
            continue;
        // The same index serves SHEET_NAMES and the Sheet enumeration, so the two must keep one
        // order; otherwise sheet() would hand out the wrong bitmap.
        sheets[i] = decode_skin_sheet(archive, std::string(SHEET_NAMES[i]) + ".bmp");
        any = any || sheets[i].has_value();
    }
    // The copy is later cut with the balance rectangle, x 9 to 46, which falls inside a volume
    // frame's x 0 to 67.
    if (any && !sheets[std::size_t(Sheet::Balance)] && sheets[std::size_t(Sheet::Volume)])
        sheets[std::size_t(Sheet::Balance)] = sheets[std::size_t(Sheet::Volume)];
    return sheets;
}

// Step 6.
void cut_sprites(const Sheets& sheets, const RegionMap& regions, ClassicSkinData& data) {
    for (const SpriteDef& row : SPRITES) {
        const SkinBitmap* from = sheet(sheets, row.sheet);
        if (!from)
            continue;
        // The mask works on the cut piece, so region coordinates count from the sprite's own top
        // left corner, not the sheet's. It has to come before to_sprite_image, because those
        // coordinates are in pixels of the skin's own size and the stored sprite is enlarged.
        SkinBitmap cut = crop_sprite(*from, row.x, row.y, row.w, row.h);
        if (row.mask != RegionSection::None) {
            // A section that region.txt lacks leaves the sprite unclipped.
            const auto section = regions.find(region_section_name(row.mask));
            if (section != regions.end())
                apply_region_mask(section->second, cut);
        }
        // If two rows share a name, the later one whose sheet is present wins.
        data.sprites.insert_or_assign(std::string(row.name), to_sprite_image(cut));
    }
}

std::vector<SpriteImage> strip(const SkinBitmap* from, auto&& rectangle_of) {
    std::vector<SpriteImage> frames;
    // A missing sheet gives an empty strip, so a caller sees either no frames or all 28, never a
    // part.
    if (!from)
        return frames;
    frames.reserve(SLIDER_FRAME_COUNT);
    for (std::uint32_t i = 0; i < SLIDER_FRAME_COUNT; ++i) {
        const auto [x, y, w, h] = rectangle_of(i);
        frames.push_back(to_sprite_image(crop_sprite(*from, x, y, w, h)));
    }
    return frames;
}

// Steps 7 to 11 and 16: the strips and the equalizer graph pieces.
void cut_strips_and_graph(const Sheets& sheets, ClassicSkinData& data) {
    using Rectangle = std::array<std::uint32_t, 4>;
    // Frames are stacked 15 rows apart but are 13 high, so two rows between them are skipped:
    // frame 0 covers y 0 to 12, frame 27 covers y 405 to 417.
    data.volume_frames = strip(sheet(sheets, Sheet::Volume), [](std::uint32_t i) {
        return Rectangle{0, STRIP_STEP * i, VOLUME_FRAME_W, SLIDER_FRAME_H};
    });
    data.balance_frames = strip(sheet(sheets, Sheet::Balance), [](std::uint32_t i) {
        return Rectangle{BALANCE_FRAME_X, STRIP_STEP * i, BALANCE_FRAME_W, SLIDER_FRAME_H};
    });
    const SkinBitmap* eq = sheet(sheets, Sheet::EqMain);
    data.eq_slider_frames = strip(eq, [](std::uint32_t i) {
        const bool top = i < EQ_FRAMES_PER_ROW;
        // The column starts again at 0 in the lower row: frame 13 is cut at x 208, y 164, and
        // frame 14 at x 13, y 229.
        const std::uint32_t column = top ? i : i - EQ_FRAMES_PER_ROW;
        return Rectangle{EQ_FRAME_X + STRIP_STEP * column, top ? EQ_FRAME_TOP_ROW_Y : EQ_FRAME_BOTTOM_ROW_Y, EQ_FRAME_W,
                         EQ_FRAME_H};
    });
    if (!eq)
        return;
    data.eq_graph = crop_sprite(*eq, 0, EQ_GRAPH_Y, EQ_GRAPH_W, EQ_GRAPH_H);
    data.eq_line_colors.reserve(EQ_LINE_COLOR_COUNT);
    // One pixel for each row of the graph, from the top: y 294 to 312.
    for (std::uint32_t i = 0; i < EQ_LINE_COLOR_COUNT; ++i)
        data.eq_line_colors.push_back(pixel_word(*eq, EQ_LINE_COLORS_X, EQ_GRAPH_Y + i));
    data.preamp_line = crop_sprite(*eq, 0, PREAMP_LINE_Y, EQ_GRAPH_W, 1);
}

// The key must already be lower-cased, as the archive's keys are. An empty file gives an empty
// text, which differs from the nothing of a missing file.
std::optional<std::string> text_file(const SkinArchive& archive, std::string_view key) {
    const std::string* bytes = archive.find(key);
    return bytes ? std::optional<std::string>(framework::core::repaired_utf8(*bytes)) : std::nullopt;
}

}  // namespace

std::expected<ClassicSkinData, ClassicSkinError> read_wsz(std::string_view bytes) {
    // 1. The archive.
    auto opened = open_skin_archive(bytes);
    if (!opened)
        return std::unexpected(ClassicSkinError::message(std::move(opened.error())));
    SkinArchive& archive = *opened;
    // 2. A classic skin has a main bitmap; without one it may be a modern skin.
    if (!archive.contains("main.bmp")) {
        // Asked before the size check, so an archive with both a "skin.xml" and an oversized
        // main.bmp is reported as a modern skin.
        if (!archive.empty() && is_modern_skin(archive))
            return std::unexpected(ClassicSkinError::modern_skin());
        // An oversized main.bmp is not among the archive's entries, so contains() is false for it
        // as well; only this record tells it from a missing one.
        if (archive.too_large("main.bmp"))
            return std::unexpected(ClassicSkinError::message(MAIN_BITMAP_TOO_LARGE));
        return std::unexpected(ClassicSkinError::message("no main.bmp"));
    }
    ClassicSkinData data;
    // 3 and 4. The sheets.
    const Sheets sheets = decode_sheets(archive);
    // 5 and 6. The regions, and the sprites they clip.
    RegionMap regions;
    // Without the file the map stays empty: no sprite is clipped and window_regions has no
    // entries.
    if (auto region_text = text_file(archive, "region.txt"))
        regions = parse_region_txt(*region_text);
    cut_sprites(sheets, regions, data);
    // region.txt may name other sections, or give points before its first header; the parser keeps
    // those too, and this list leaves them behind.
    for (const RegionSection section :
         {RegionSection::Normal, RegionSection::WindowShade, RegionSection::Equalizer, RegionSection::EqualizerShade}) {
        const auto found = regions.find(region_section_name(section));
        if (found != regions.end() && !found->second.empty())
            data.window_regions.insert(*found);
    }
    // 7 to 11 and 16. The strips and the equalizer graph.
    cut_strips_and_graph(sheets, data);
    // 12 and 13. The text and digit sheets; a damaged numbers.bmp is not replaced by nums_ex.bmp.
    data.text_sheet = decode_skin_sheet(archive, "text.bmp");
    data.numbers_sheet = archive.contains("numbers.bmp") ? decode_skin_sheet(archive, "numbers.bmp")
                                                         : decode_skin_sheet(archive, "nums_ex.bmp");
    // 14. The visualiser's colours.
    const auto vis_text = text_file(archive, "viscolor.txt");
    // The view passed on points into vis_text, which therefore has to be a named variable that
    // outlives the call.
    data.vis_colors = read_vis_colors(vis_text ? std::optional<std::string_view>(*vis_text) : std::nullopt);
    // 15. The playlist's colours, then its font.
    if (const auto playlist_text = text_file(archive, "pledit.txt")) {
        // Without the file, the colours set in ClassicSkinData stand and there is no playlist
        // font.
        const PlaylistColors colours = read_playlist_colors(*playlist_text);
        data.playlist_normal = colours.normal;
        data.playlist_current = colours.current;
        data.playlist_normal_bg = colours.normal_bg;
        data.playlist_selected_bg = colours.selected_bg;
        data.playlist_font = read_playlist_font(*playlist_text);
    }
    // 17.
    return data;
}

}  // namespace tolvex::skins
