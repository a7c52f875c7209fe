/*
 * Turns the bytes of a skin file into either a one-line text report or a picture. Both entry
 * points settle the kind of skin in the same order: first the check for a modern skin's XML, then
 * the classic reader, whose error can still mark the archive as modern. Either sign hands the
 * bytes to the modern skin run, and any other reader error goes back to the caller as text. For a
 * classic skin, the report compares what the reader produced with what the archive itself holds,
 * and so tells the skin's own parts from the fallbacks.
 */
#include "skin_report.h"

#include "classic_render.h"
#include "framework/core/utf8_repair.h"
#include "modern_skin_run.h"
#include "skins/classic/skin_names.h"
#include "skins/library/modern_skin.h"
#include "skins/library/skin_preview.h"
#include "skins/wsz/read_wsz.h"
#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_colors.h"
#include "skins/wsz/skin_text.h"
#include "skins/wsz/sprite_table.h"

#include <cstring>
#include <vector>

namespace tolvex::tools {

namespace {

using namespace tolvex::skins;

std::string joined(const std::vector<std::string>& parts, std::string_view none) {
    if (parts.empty())
        return std::string(none);
    // The text is still empty only before the first part, so "a" and "b" give "a b" with no
    // leading space.
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

std::expected<QImage, std::string> render_modern_skin_scaled(std::string_view bytes, int scale, int ticks) {
    auto modern = render_modern_skin(bytes, ticks);
    if (!modern)
        return modern;
    // Fast transformation repeats whole pixels instead of blending them, so edges stay sharp: a
    // 300 × 100 layout at scale 3 becomes 900 × 300.
    return modern->scaled(modern->width() * scale, modern->height() * scale, Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
}

}  // namespace

std::expected<std::string, std::string> skin_report(std::string_view file_name, std::string_view bytes, int ticks,
                                                    bool list_errors) {
    const std::string name = skin_label(file_name);
    if (has_modern_skin_xml(bytes))
        return modern_skin_report(name, bytes, ticks, list_errors);
    auto data = read_wsz(bytes);
    if (!data) {
        if (data.error().is_modern_skin())
            return modern_skin_report(name, bytes, ticks, list_errors);
        return std::unexpected(data.error().text());
    }
    // Opened again because the report needs the raw entries; the dereferences below rely on
    // read_wsz having accepted these same bytes.
    auto archive = open_skin_archive(bytes);
    std::vector<std::string> fell_back;
    std::size_t sheets = 0;
    // The main sheet first, as the reader takes it: its folder is the others' first choice.
    const bool has_main = decode_main_sheet(*archive).has_value();
    for (std::string_view sheet : SHEET_NAMES) {
        if (sheet == "main" ? has_main : decode_skin_sheet(*archive, std::string(sheet) + ".bmp").has_value())
            ++sheets;
        else
            fell_back.push_back(std::string(sheet) + ".bmp");
    }
    std::vector<std::string> sections;
    if (const std::string* region = archive->find("region.txt")) {
        // Regions outside a named section are listed as "(none)", since an empty name would not
        // show in the joined list.
        for (const auto& [section, polygons] : parse_region_txt(framework::core::repaired_utf8(*region)))
            sections.push_back(section.empty() ? "(none)" : section);
    }
    // The presence test must come first, as the result of find is dereferenced next. A file with
    // too few colours, or one that leaves the reader with exactly the default colours, counts as a
    // fallback.
    const bool own_vis =
        archive->contains("viscolor.txt") &&
        read_vis_colors(framework::core::repaired_utf8(*archive->find("viscolor.txt"))).size() >= VIS_COLOR_COUNT &&
        data->vis_colors != std::vector<std::uint32_t>(DEFAULT_VIS_COLORS.begin(), DEFAULT_VIS_COLORS.end());
    if (!own_vis)
        fell_back.push_back("visualiser colours");
    if (!archive->contains("pledit.txt"))
        fell_back.push_back("playlist colours");
    if (!data->text_sheet)
        fell_back.push_back("text.bmp");
    if (!data->numbers_sheet)
        fell_back.push_back("numbers.bmp");
    // Each slider strip adds 1 when it has frames: volume and equalizer without balance give
    // "2/3".
    std::string line = "classic \"" + name + "\": sheets " + std::to_string(sheets) + "/" +
                       std::to_string(SHEET_COUNT) + ", sprites " + std::to_string(data->sprites.size()) + "/" +
                       std::to_string(SPRITE_COUNT) + ", slider strips " +
                       std::to_string(int(!data->volume_frames.empty()) + int(!data->balance_frames.empty()) +
                                      int(!data->eq_slider_frames.empty())) +
                       "/3, regions " + joined(sections, "none") + ", colours " +
                       std::to_string(data->vis_colors.size()) + (own_vis ? " from viscolor.txt" : " built in") +
                       ", font " + (data->playlist_font ? "\"" + *data->playlist_font + "\"" : std::string("none")) +
                       "; fell back on " + joined(fell_back, "nothing");
    return line;
}

std::expected<QImage, std::string> render_skin(std::string_view bytes, int scale, int ticks) {
    if (has_modern_skin_xml(bytes))
        return render_modern_skin_scaled(bytes, scale, ticks);
    const auto data = read_wsz(bytes);
    if (!data) {
        if (data.error().is_modern_skin())
            return render_modern_skin_scaled(bytes, scale, ticks);
        return std::unexpected(data.error().text());
    }
    // The renderer takes the raw bytes; the data read above serves only to settle the kind and
    // catch errors.
    return render_classic_windows(bytes, scale);
}

}  // namespace tolvex::tools
