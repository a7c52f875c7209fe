#pragma once
// Where a pop-up goes against its anchor (a menu's trigger): on the preferred side of the anchor at
// `offset` px, aligned to the anchor's start, centre or end, and kept `margin` px inside the window.
// When the preferred side has no room for the pop-up and the opposite side has more, it flips there.
// It then slides along the anchor's edge to stay inside the margins; a pop-up larger than the room keeps
// its start edge in view (the top or the left margin), so its beginning stays readable.
// Plain function; any thread.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace framework::ui {

enum class PopupSide : std::uint8_t { Top, Bottom, Left, Right };
enum class PopupAlign : std::uint8_t { Start, Center, End };

struct PlacementOptions {
    PopupSide side = PopupSide::Bottom;
    PopupAlign align = PopupAlign::Center;
    float offset = 4;  // px between the anchor and the pop-up
    float margin = 8;  // px kept free at the window's edges
    bool flips = true;
};

struct PopupPlacement {
    QPointF position;  // the pop-up's top left, window px
    PopupSide side;    // the side used (the opposite one after a flip)
};

PopupPlacement place_popup(const QRectF& anchor, QSizeF popup, QSizeF window, const PlacementOptions& options);

}  // namespace framework::ui
