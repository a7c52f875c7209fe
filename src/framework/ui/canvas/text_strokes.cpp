/*
 * Paints stroked text from a small shared store of ready pictures, so that a repeated text costs a
 * stamp instead of a new stroke. A call turns the anchor into a whole device pixel and a fraction,
 * looks up the picture by everything that shapes its pixels, makes it if absent, and stamps it at
 * the whole pixel. The store is shared by all callers under one lock, which is released before
 * painting. When the painter, pen or size does not suit, the call returns false with nothing
 * painted.
 */
#include "framework/ui/canvas/text_strokes.h"

#include "framework/ui/canvas/sprite_stamp.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace framework::ui::canvas {

namespace {

constexpr std::size_t KEPT_STROKES = 32;
// Larger pictures are not kept: a long text at a large scale strokes directly.
constexpr qint64 MAX_STROKE_PIXELS = qint64{1024} * 256;

struct KeptStroke {
    std::string key;
    QImage picture;
    // Where the anchor's whole device pixel is in the picture.
    QPoint anchor;
    // The store's clock at the last use; the smallest value is the first to be replaced.
    std::uint64_t used = 0;
};

// The lock guards both the list and the clock.
struct Kept {
    std::mutex lock;
    std::vector<KeptStroke> strokes;
    std::uint64_t clock = 0;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

std::atomic<int> g_made{0};

// Numbers go in as raw bytes, so scales or fractions that differ in the last bit get separate
// pictures. Whatever else comes to affect the drawing in make must be added here, or a wrong
// picture would be reused.
std::string key_of(const QString& text, const QFont& font, const QPen& pen, double sx, double sy, QPointF fraction) {
    std::string key = text.toStdString();
    key.push_back('\0');
    key += font.key().toStdString();
    key.push_back('\0');
    const QColor colour = pen.color();
    const std::array<double, 11> values{pen.widthF(),
                                        static_cast<double>(pen.joinStyle()),
                                        static_cast<double>(pen.capStyle()),
                                        pen.miterLimit(),
                                        static_cast<double>(colour.rgba64()),
                                        sx,
                                        sy,
                                        fraction.x(),
                                        fraction.y(),
                                        static_cast<double>(font.hintingPreference()),
                                        static_cast<double>(font.styleStrategy())};
    key.append(reinterpret_cast<const char*>(values.data()), sizeof(values));
    return key;
}

// The stroke drawn at the anchor's offset within its device pixel, into a picture of its own.
KeptStroke make(const QString& text, const QFont& font, const QPen& pen, double sx, double sy, QPointF fraction) {
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    // The stroke reaches half its width beyond the outline's control points, a square cap's corner a
    // little further, a miter's tip up to its limit in pen widths: bounds without stroking twice.
    const double beyond = pen.widthF() * (pen.joinStyle() == Qt::MiterJoin ? std::max(pen.miterLimit(), 1.0) : 1.0);
    const QTransform place(sx, 0, 0, sy, fraction.x(), fraction.y());
    const QRectF reach = place.mapRect(path.controlPointRect().adjusted(-beyond, -beyond, beyond, beyond));
    KeptStroke made;
    if (reach.isEmpty())
        return made;
    // Leaves a clear pixel round the stroke: a left reach of -2.3 floors to -3 and gives anchor 4,
    // so the ink starts at 1.7.
    made.anchor = QPoint(1 - static_cast<int>(std::floor(reach.left())), 1 - static_cast<int>(std::floor(reach.top())));
    const QSize size(static_cast<int>(std::ceil(reach.right())) + made.anchor.x() + 1,
                     static_cast<int>(std::ceil(reach.bottom())) + made.anchor.y() + 1);
    // The result's picture stays null here, as for an empty reach, and the caller takes that as a
    // refusal.
    if (qint64{size.width()} * size.height() > MAX_STROKE_PIXELS)
        return made;
    made.picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    made.picture.fill(Qt::transparent);
    QPainter painter(&made.picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setTransform(QTransform(sx, 0, 0, sy, made.anchor.x() + fraction.x(), made.anchor.y() + fraction.y()));
    painter.strokePath(path, pen);
    g_made.fetch_add(1, std::memory_order_relaxed);
    return made;
}

}  // namespace

bool stroke_text_kept(QPainter& painter, const QString& text, const QFont& font, QPointF at, const QPen& pen) {
    const QPaintDevice* device = painter.device();
    const QTransform to_device = painter.deviceTransform();
    // Only an upright, unmirrored scale passes, since the key and make carry just two scale
    // factors. The negated comparisons also turn away NaN.
    if (!device || device->devType() != QInternal::Image || device->devicePixelRatioF() != 1.0 ||
        to_device.type() > QTransform::TxScale || !(to_device.m11() > 0) || !(to_device.m22() > 0) ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic())
        return false;
    const QPointF anchor = to_device.map(at);
    // Checked before the casts below, which are undefined for values outside int's range.
    if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y()) || std::abs(anchor.x()) > 1e6 ||
        std::abs(anchor.y()) > 1e6)
        return false;
    // Floor, unlike a plain cast, keeps the fraction from 0 up to 1 left of the origin too: -2.25
    // becomes -3 and 0.75.
    const QPoint whole(static_cast<int>(std::floor(anchor.x())), static_cast<int>(std::floor(anchor.y())));
    const QPointF fraction = anchor - QPointF(whole);
    const std::string key = key_of(text, font, pen, to_device.m11(), to_device.m22(), fraction);

    Kept& all = kept();
    QImage picture;
    QPoint corner;
    {
        // Held while a missing picture is made, so two threads never make the same one twice,
        // though others wait meanwhile.
        const std::lock_guard guard(all.lock);
        KeptStroke* found = nullptr;
        for (KeptStroke& stroke : all.strokes)
            if (stroke.key == key)
                found = &stroke;
        if (!found) {
            KeptStroke made = make(text, font, pen, to_device.m11(), to_device.m22(), fraction);
            // Returns before the list is touched, so a refused text pushes out no kept picture.
            if (made.picture.isNull())
                return false;
            made.key = key;
            if (all.strokes.size() < KEPT_STROKES) {
                all.strokes.push_back(std::move(made));
                // Taken after the push, which may move the elements.
                found = &all.strokes.back();
            } else {
                found = &*std::min_element(all.strokes.begin(), all.strokes.end(),
                                           [](const KeptStroke& a, const KeptStroke& b) { return a.used < b.used; });
                *found = std::move(made);
            }
        }
        found->used = ++all.clock;
        // QImage shares its pixels by reference count, so this copy is cheap and stays valid if
        // another thread replaces the entry after the lock is released.
        picture = found->picture;
        corner = whole - found->anchor;
    }
    painter.save();
    // The corner is in device pixels and the scale is already in the picture, so the painter's own
    // transform must not apply again.
    painter.resetTransform();
    const QPoint at_corner[] = {corner};
    stamp_sprite(painter, picture, at_corner);
    painter.restore();
    return true;
}

int text_strokes_made() {
    return g_made.load(std::memory_order_relaxed);
}

}  // namespace framework::ui::canvas
