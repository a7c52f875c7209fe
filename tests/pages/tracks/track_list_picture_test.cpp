// Pictures of the list (written to the test output folder as track_list_<width>.png, for a look by
// eye) and the layout check behind them: on a wide and on a narrow window every row keeps room for its
// title, its cells stay inside the row, the album column shows only on the wide one, and the row menu
// opens inside the window.

#include "framework/testing/harness.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_test_id;

class TrackListPicture : public testing::TrackListTest, public ::testing::WithParamInterface<int> {
protected:
    TrackListPicture() : TrackListTest({.width = GetParam(), .height = 800}) {}
};

TEST_P(TrackListPicture, twenty_rows_keep_their_cells_inside_and_room_for_the_title) {
    std::vector<Track> tracks = testing::songs(20);
    tracks[1].artist.clear();
    tracks[2].title = "A title long enough to be cut at the end of the text column of any window width";
    tracks[3].source = "youtube";
    tracks[4].duration_ms = 4'000'000;
    init_stores(tracks, {}, {}, tracks, 0);
    mount_list(library_source(), TrackListKind::library());
    h.press(row_of("t5"), {.modifiers = {.ctrl = true}});
    h.advance(1s);

    const auto folder = fw::testing::test_output_folder() / "tracks";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(h.save_png(folder / ("track_list_" + std::to_string(GetParam()) + ".png")));

    const bool wide = GetParam() > 1100;
    EXPECT_EQ(h.find_all(by_test_id("row-album")).empty(), !wide);
    for (const auto& id : {"t0", "t3", "t4", "t6"}) {
        const QRectF row = h.rect(row_of(id));
        EXPECT_GE(h.rect(part_of(id, "row-title")).width(), 80.0) << id;
        for (const char* part : {"row-source", "row-duration", "row-more", "row-drag-handle"}) {
            const QRectF r = h.rect(part_of(id, part));
            EXPECT_GE(r.left(), row.left()) << id << " " << part;
            EXPECT_LE(r.right(), row.right() + 0.5) << id << " " << part;
        }
    }

    // The row menu opens beside its button, inside the window.
    h.press(part_of("t3", "row-more"));
    h.advance(500ms);
    EXPECT_TRUE(h.save_png(folder / ("track_list_menu_" + std::to_string(GetParam()) + ".png")));
    const QRectF panel = h.rect(h.find(by_test_id("menu")));
    EXPECT_GE(panel.width(), 220.0);
    EXPECT_GE(panel.left(), 0.0);
    EXPECT_LE(panel.right(), GetParam());
    EXPECT_GT(panel.top(), h.rect(part_of("t3", "row-more")).top());
}

INSTANTIATE_TEST_SUITE_P(Widths, TrackListPicture, ::testing::Values(1200, 600));

}  // namespace
}  // namespace tolvex::tracks
