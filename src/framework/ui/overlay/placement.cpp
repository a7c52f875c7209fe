#include "framework/ui/overlay/placement.h"

#include <algorithm>

namespace framework::ui {

namespace {

bool is_vertical(PopupSide side) {
    return side == PopupSide::Top || side == PopupSide::Bottom;
}

PopupSide opposite(PopupSide side) {
    switch (side) {
        case PopupSide::Top:
            return PopupSide::Bottom;
        case PopupSide::Bottom:
            return PopupSide::Top;
        case PopupSide::Left:
            return PopupSide::Right;
        case PopupSide::Right:
            return PopupSide::Left;
    }
    return side;
}

// The room between the anchor (plus the offset) and the window's margin on one side.
double room_on(PopupSide side, const QRectF& anchor, QSizeF window, const PlacementOptions& o) {
    switch (side) {
        case PopupSide::Top:
            return anchor.top() - o.offset - o.margin;
        case PopupSide::Bottom:
            return window.height() - o.margin - (anchor.bottom() + o.offset);
        case PopupSide::Left:
            return anchor.left() - o.offset - o.margin;
        case PopupSide::Right:
            return window.width() - o.margin - (anchor.right() + o.offset);
    }
    return 0;
}

// Keeps a span of `size` starting at `start` inside [margin, extent - margin]; the start edge wins.
double keep_inside(double start, double size, double extent, double margin) {
    const double last = extent - margin - size;
    return std::max(margin, std::min(start, last));
}

}  // namespace

PopupPlacement place_popup(const QRectF& anchor, QSizeF popup, QSizeF window, const PlacementOptions& options) {
    // 1. The side: the preferred one, unless the popup does not fit there and fits better opposite.
    PopupSide side = options.side;
    const double needed = is_vertical(side) ? popup.height() : popup.width();
    if (options.flips && room_on(side, anchor, window, options) < needed &&
        room_on(opposite(side), anchor, window, options) > room_on(side, anchor, window, options))
        side = opposite(side);

    // 2. The main axis: beside the anchor at the offset.
    QPointF at;
    switch (side) {
        case PopupSide::Top:
            at.setY(anchor.top() - options.offset - popup.height());
            break;
        case PopupSide::Bottom:
            at.setY(anchor.bottom() + options.offset);
            break;
        case PopupSide::Left:
            at.setX(anchor.left() - options.offset - popup.width());
            break;
        case PopupSide::Right:
            at.setX(anchor.right() + options.offset);
            break;
    }

    // 3. The cross axis: aligned to the anchor's start, centre or end.
    const bool vertical = is_vertical(side);
    const double anchor_start = vertical ? anchor.left() : anchor.top();
    const double anchor_size = vertical ? anchor.width() : anchor.height();
    const double popup_size = vertical ? popup.width() : popup.height();
    double cross = anchor_start;
    if (options.align == PopupAlign::Center)
        cross = anchor_start + (anchor_size - popup_size) / 2;
    else if (options.align == PopupAlign::End)
        cross = anchor_start + anchor_size - popup_size;
    (vertical ? at.rx() : at.ry()) = cross;

    // 4. Inside the window's margins on both axes.
    at.setX(keep_inside(at.x(), popup.width(), window.width(), options.margin));
    at.setY(keep_inside(at.y(), popup.height(), window.height(), options.margin));
    return {at, side};
}

}  // namespace framework::ui
