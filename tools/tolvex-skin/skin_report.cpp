#include "skin_report.h"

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

#include <QPainter>

#include <cstring>
#include <vector>

namespace tolvex::tools {

namespace {

using namespace tolvex::skins;

constexpr int WINDOW_WIDTH = 275;
constexpr int WINDOW_HEIGHT = 116;

std::string joined(const std::vector<std::string>& parts, std::string_view none) {
    if (parts.empty())
        return std::string(none);
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

QImage to_qimage(const SkinBitmap& bitmap) {
    QImage image(int(bitmap.width), int(bitmap.height), QImage::Format_RGBA8888);
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(int(y)), bitmap.pixels.data() + std::size_t(y) * bitmap.width * 4,
                    std::size_t(bitmap.width) * 4);
    return image;
}

QColor colour_of(std::uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

std::expected<QImage, std::string> render_modern_skin_scaled(std::string_view bytes, int scale, int ticks) {
    auto modern = render_modern_skin(bytes, ticks);
    if (!modern)
        return modern;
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
    const auto archive = open_skin_archive(bytes);
    std::vector<std::string> fell_back;
    std::size_t sheets = 0;
    for (std::string_view sheet : SHEET_NAMES) {
        if (decode_skin_sheet(*archive, std::string(sheet) + ".bmp"))
            ++sheets;
        else
            fell_back.push_back(std::string(sheet) + ".bmp");
    }
    std::vector<std::string> sections;
    if (const std::string* region = archive->find("region.txt")) {
        for (const auto& [section, polygons] : parse_region_txt(decode_utf8_lossy(*region)))
            sections.push_back(section.empty() ? "(none)" : section);
    }
    const bool own_vis =
        archive->contains("viscolor.txt") &&
        read_vis_colors(decode_utf8_lossy(*archive->find("viscolor.txt"))).size() >= VIS_COLOR_COUNT &&
        data->vis_colors != std::vector<std::uint32_t>(DEFAULT_VIS_COLORS.begin(), DEFAULT_VIS_COLORS.end());
    if (!own_vis)
        fell_back.push_back("visualiser colours");
    if (!archive->contains("pledit.txt"))
        fell_back.push_back("playlist colours");
    if (!data->text_sheet)
        fell_back.push_back("text.bmp");
    if (!data->numbers_sheet)
        fell_back.push_back("numbers.bmp");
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
    const auto archive = open_skin_archive(bytes);
    QImage canvas(WINDOW_WIDTH, WINDOW_HEIGHT * 3, QImage::Format_RGBA8888);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The main window as its preview shows it: main.bmp, the active title bar, the region.
    if (const auto main = classic_preview_bitmap(bytes))
        painter.drawImage(0, 0, to_qimage(*main));
    // The equalizer's background.
    if (const auto sheet = decode_skin_sheet(*archive, "eqmain.bmp"))
        painter.drawImage(0, WINDOW_HEIGHT, to_qimage(crop_sprite(*sheet, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT)));
    // The playlist: its background colour with the current track's row in the current colour.
    painter.fillRect(0, 2 * WINDOW_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT, colour_of(data->playlist_normal_bg));
    painter.fillRect(12, 2 * WINDOW_HEIGHT + 20, WINDOW_WIDTH - 31, 13, colour_of(data->playlist_selected_bg));
    painter.setPen(colour_of(data->playlist_current));
    QFont font(QString::fromStdString(data->playlist_font.value_or("Arial")));
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(QRect(14, 2 * WINDOW_HEIGHT + 20, WINDOW_WIDTH - 35, 13), Qt::AlignVCenter,
                     QStringLiteral("1. Ana Ruiz - Bright Morning  3:25"));
    painter.end();
    return canvas.scaled(canvas.width() * scale, canvas.height() * scale, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
}

}  // namespace tolvex::tools
