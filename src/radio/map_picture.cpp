#include "radio/map_picture.h"

#include "framework/ui/canvas/replay.h"
#include "radio/map_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

namespace tolvex::radio {

namespace {

namespace cv = framework::ui::canvas;
namespace cmd = framework::ui::canvas::command;

// The margin kept around the view once a drag begins: a quarter of its longer side.
double drag_margin(QSizeF size) {
    return std::ceil(std::max(size.width(), size.height()) / 4.0);
}

// The drag offsets are bound anew with each drawing; the picture is given what they read, and a frame
// holds it, so two bindings of one name are the same argument.
bool same(const cv::Number& a, const cv::Number& b) {
    if (a.is_live() || b.is_live())
        return a.is_live() && b.is_live() && a.name() == b.name();
    return a == b;
}
bool same(const cv::SharedPath& a, const cv::SharedPath& b) {
    return a == b || (a && b && *a == *b);
}

// The kinds of command the countries are drawn with; any other kind counts as changed.
bool same(const cmd::Save&, const cmd::Save&) {
    return true;
}
bool same(const cmd::Restore&, const cmd::Restore&) {
    return true;
}
bool same(const cmd::Translate& a, const cmd::Translate& b) {
    return same(a.x, b.x) && same(a.y, b.y);
}
bool same(const cmd::FillRect& a, const cmd::FillRect& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.w, b.w) && same(a.h, b.h);
}
bool same(const cmd::Fill& a, const cmd::Fill& b) {
    return a.rule == b.rule && same(a.path, b.path);
}
bool same(const cmd::Stroke& a, const cmd::Stroke& b) {
    return same(a.path, b.path);
}
bool same(const cmd::SetFillStyle& a, const cmd::SetFillStyle& b) {
    return a.paint == b.paint;
}
bool same(const cmd::SetStrokeStyle& a, const cmd::SetStrokeStyle& b) {
    return a.paint == b.paint;
}
bool same(const cmd::SetLineWidth& a, const cmd::SetLineWidth& b) {
    return same(a.width, b.width);
}
bool same(const cmd::SetLineJoin& a, const cmd::SetLineJoin& b) {
    return a.join == b.join;
}
bool same(const cmd::SetFont& a, const cmd::SetFont& b) {
    return a.text == b.text && a.font == b.font;
}
bool same(const cmd::SetTextAlign& a, const cmd::SetTextAlign& b) {
    return a.align == b.align;
}
bool same(const cmd::SetTextBaseline& a, const cmd::SetTextBaseline& b) {
    return a.baseline == b.baseline;
}
bool same(const cmd::FillText& a, const cmd::FillText& b) {
    return a.text == b.text && same(a.x, b.x) && same(a.y, b.y) && a.max_width.has_value() == b.max_width.has_value() &&
           (!a.max_width || same(*a.max_width, *b.max_width));
}
template <class Other>
bool same(const Other&, const Other&) {
    return false;
}

// Whether two map drawings paint the same countries.
bool same_countries(const cv::Drawing& a, const cv::Drawing& b) {
    const std::size_t count = map_stations_start(a);
    if (count != map_stations_start(b))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const cv::Command& x = a.commands()[i];
        const cv::Command& y = b.commands()[i];
        if (x.index() != y.index() ||
            !std::visit([&](const auto& c) { return same(c, std::get<std::decay_t<decltype(c)>>(y)); }, x))
            return false;
    }
    return true;
}

}  // namespace

void MapPicture::paint(const std::shared_ptr<const framework::ui::canvas::Drawing>& drawing, QPainter& painter,
                       QSizeF size, QPointF pan, QColor background) {
    if (!drawing || size.isEmpty())
        return;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF moved = pan - m_frame.pan;
    const bool kept = drawing == m_drawing && size == m_frame.size && scale == m_frame.scale && !m_image.isNull() &&
                      std::abs(moved.x()) <= m_frame.margin && std::abs(moved.y()) <= m_frame.margin;
    // At rest the image is the view itself; once the offsets move, the view and a margin around it.
    if (!kept)
        render(drawing, {size, scale, pan, pan == QPointF(0, 0) ? 0.0 : drag_margin(size)}, background);
    // The view's part of the image, moved by the offsets' change since it was made, in whole pixels.
    const QPointF shift(std::round((pan.x() - m_frame.pan.x()) * scale) / scale,
                        std::round((pan.y() - m_frame.pan.y()) * scale) / scale);
    const QRectF source((m_frame.margin - shift.x()) * scale, (m_frame.margin - shift.y()) * scale,
                        size.width() * scale, size.height() * scale);
    painter.drawImage(QRectF(QPointF(0, 0), size), m_image, source);
}

void MapPicture::render(const std::shared_ptr<const framework::ui::canvas::Drawing>& drawing, const Frame& frame,
                        QColor background) {
    const QSize pixels(static_cast<int>(std::ceil((frame.size.width() + 2 * frame.margin) * frame.scale)),
                       static_cast<int>(std::ceil((frame.size.height() + 2 * frame.margin) * frame.scale)));
    const bool same_frame = frame == m_frame && m_image.size() == pixels;
    const auto replay_into = [&](QImage& image, cv::CommandRange range) {
        QPainter painter(&image);
        painter.translate(frame.margin, frame.margin);
        cv::replay(*drawing, painter, range);
    };
    const std::size_t stations = map_stations_start(*drawing);
    const bool same_land = same_frame && m_drawing && same_countries(*m_drawing, *drawing);
    const bool land_kept = same_land && m_land_kept;
    if (same_land && !m_land_kept) {
        // The second drawing in a row with these countries: keep them.
        if (m_land.size() != pixels)
            m_land = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        clear(m_land, frame, background);
        replay_into(m_land, {0, stations});
    }
    m_land_kept = same_land;
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(frame.scale);
    if (m_land_kept) {
        std::memcpy(m_image.bits(), m_land.constBits(), static_cast<std::size_t>(m_land.sizeInBytes()));
        replay_into(m_image, {stations});
        m_station_replays += land_kept ? 1 : 0;
    } else {
        clear(m_image, frame, background);
        replay_into(m_image, {});
    }
    m_drawing = drawing;
    m_frame = frame;
    ++m_replays;
}

void MapPicture::clear(QImage& image, const Frame& frame, QColor background) {
    image.setDevicePixelRatio(frame.scale);
    // An image that is the view at whole pixels is covered by the drawing's opaque background.
    const QSizeF pixels = frame.size * frame.scale;
    if (frame.margin == 0.0 && background.alpha() == 255 && pixels.width() == image.width() &&
        pixels.height() == image.height())
        return;
    // The margin gets the background: the view's own background rectangle does not move with a drag.
    image.fill(Qt::transparent);
    if (frame.margin > 0.0) {
        QPainter margin(&image);
        const QRectF whole(0, 0, frame.size.width() + 2 * frame.margin, frame.size.height() + 2 * frame.margin);
        QPainterPath band;
        band.addRect(whole);
        band.addRect(QRectF(frame.margin, frame.margin, frame.size.width(), frame.size.height()));
        margin.fillPath(band, background);
    }
}

}  // namespace tolvex::radio
