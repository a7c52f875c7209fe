#include "framework/ui/paint/dirty_region.h"

#include <cmath>

namespace framework::ui {

void DirtyRegion::add(const QRectF& rect) {
    if (!rect.isValid() || rect.isEmpty())
        return;
    QRect whole(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1));
    // Merge with every rectangle it touches or that it would cover without much waste (rows of a list
    // a few pixels apart become one pass), repeatedly, since a merged one may reach others.
    auto area = [](const QRect& r) { return qint64(r.width()) * qint64(r.height()); };
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
            const QRect together = it->united(whole);
            if (it->adjusted(-1, -1, 1, 1).intersects(whole) || area(together) * 4 <= (area(*it) + area(whole)) * 5) {
                whole = whole.united(*it);
                m_rects.erase(it);
                merged = true;
                break;
            }
        }
    }
    m_rects.push_back(whole);
    if (m_rects.size() > MAX_DIRTY_RECTS) {
        const QRect all = bounds();
        m_rects.assign(1, all);
    }
}

QRect DirtyRegion::bounds() const {
    QRect all;
    for (const QRect& rect : m_rects)
        all = all.united(rect);
    return all;
}

void DirtyRegion::clip_to(const QRect& viewport) {
    std::vector<QRect> kept;
    for (const QRect& rect : m_rects)
        if (const QRect part = rect.intersected(viewport); !part.isEmpty())
            kept.push_back(part);
    m_rects = std::move(kept);
}

}  // namespace framework::ui
