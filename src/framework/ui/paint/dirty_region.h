#pragma once
// DirtyRegion: the window rectangles to repaint in the next frame, in window coordinates rounded out
// to whole pixels. Rectangles that touch, or whose union wastes less than a quarter of their area, merge
// (each pass costs a tree walk and the raster engine's fills); past MAX_DIRTY_RECTS they collapse into
// their bounding rectangle, so painting stays a handful of clipped passes.
// Engine thread only; owned by a window.

#include <QRect>
#include <QRectF>

#include <cstddef>
#include <vector>

namespace framework::ui {

inline constexpr std::size_t MAX_DIRTY_RECTS = 16;

class DirtyRegion {
public:
    void add(const QRectF& rect);
    void add_all(const QRectF& viewport) { add(viewport); }
    bool empty() const { return m_rects.empty(); }
    const std::vector<QRect>& rects() const { return m_rects; }
    QRect bounds() const;
    void clear() { m_rects.clear(); }
    // Keeps only what lies in the viewport.
    void clip_to(const QRect& viewport);

private:
    std::vector<QRect> m_rects;
};

}  // namespace framework::ui
