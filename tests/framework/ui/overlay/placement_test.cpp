// Pop-up placement against an anchor in an 800×600 window, 8 px margins: beside the anchor at the
// offset, aligned on the cross axis, flipped to the opposite side only when that side has more room,
// slid back inside the margins, and a pop-up larger than the room keeps its start edge in view.

#include "framework/ui/overlay/placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace framework::ui;

// Each entry is one call of place_popup() with the position and side it must return, and the
// parameterised test runs once per entry. The test copies side, align and flips into the options
// and holds the offset at 4 and the margin at 8, so the expected numbers depend on those two
// values. Positions are the pop-up's top left corner in window coordinates.
struct PlacementCase {
    const char* name;
    QRectF anchor;
    QSizeF popup;
    PopupSide side;
    PopupAlign align;
    bool flips;
    QPointF expected;
    PopupSide expected_side;
};

const QSizeF WINDOW(800, 600);
const QRectF TRIGGER(100, 100, 40, 20);
const QSizeF PANEL(100, 50);

// Centred below TRIGGER: x = 100 + 20 - 50 = 70, y = 120 + 4 = 124. Flipped above an anchor at y
// 560: 560 - 4 - 50 = 506; without the flip 584 is slid up to 600 - 8 - 50 = 542. A pop-up 1000
// wide cannot meet both margins, and the left one wins with x = 8.
const PlacementCase PLACEMENT_CASES[] = {
    {"below_and_centred_at_the_offset",
     TRIGGER,
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {70, 124},
     PopupSide::Bottom},
    {"aligned_to_the_anchors_start",
     TRIGGER,
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Start,
     true,
     {100, 124},
     PopupSide::Bottom},
    {"aligned_to_the_anchors_end",
     TRIGGER,
     PANEL,
     PopupSide::Bottom,
     PopupAlign::End,
     true,
     {40, 124},
     PopupSide::Bottom},
    {"to_the_right_centred_vertically",
     TRIGGER,
     PANEL,
     PopupSide::Right,
     PopupAlign::Center,
     true,
     {144, 85},
     PopupSide::Right},
    {"flips_above_when_there_is_no_room_below",
     {100, 560, 40, 20},
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {70, 506},
     PopupSide::Top},
    {"stays_below_without_flipping_when_asked_not_to",
     {100, 560, 40, 20},
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Center,
     false,
     {70, 542},
     PopupSide::Bottom},
    {"stays_below_when_above_has_less_room_and_slides_up_inside",
     {100, 280, 40, 20},
     {100, 300},
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {70, 292},
     PopupSide::Bottom},
    {"slides_left_to_keep_the_right_margin",
     {760, 100, 40, 20},
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {692, 124},
     PopupSide::Bottom},
    {"slides_right_to_keep_the_left_margin",
     {0, 100, 20, 20},
     PANEL,
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {8, 124},
     PopupSide::Bottom},
    {"wider_than_the_window_keeps_its_start_edge_in_view",
     TRIGGER,
     {1000, 50},
     PopupSide::Bottom,
     PopupAlign::Center,
     true,
     {8, 124},
     PopupSide::Bottom},
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, puts_the_popup_where_expected) {
    const PlacementCase& row = GetParam();
    PlacementOptions options;
    options.side = row.side;
    options.align = row.align;
    options.offset = 4;
    options.margin = 8;
    options.flips = row.flips;
    const PopupPlacement placed = place_popup(row.anchor, row.popup, WINDOW, options);
    EXPECT_EQ(placed.position, row.expected);
    // Compared apart from the position, since a pop-up that slid and one that flipped differ in
    // the side reported.
    EXPECT_EQ(placed.side, row.expected_side);
}

// The entry's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Overlay, Placement, ::testing::ValuesIn(PLACEMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
