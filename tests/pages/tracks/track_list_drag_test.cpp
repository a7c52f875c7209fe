// Dragging rows by their grip through the harness: a drop reorders the owner (and the kept queue is
// saved), the other rows make room while the drag lasts, a drop on a list emptied during the drag or a
// drag whose row went away writes nothing, and a press on the grip never plays.

#include "framework/reactive/memo.h"
#include "library/library_store.h"
#include "order/queue_snapshot.h"
#include "persist/kept_json.h"
#include "persist/track_json.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_test_id;
using testing::ids_of;
using testing::songs;

class TrackListDrag : public testing::TrackListTest {
protected:
    QPointF grip_of(const std::string& id) { return h.rect(part_of(id, "row-drag-handle")).center(); }

    // Down on the grip of `id`, then the pointer `rows` rows further (in steps), without letting go.
    void drag_by(const std::string& id, float rows) {
        const QPointF from = grip_of(id);
        h.pointer_down(from);
        for (int step = 1; step <= 8; ++step) {
            m_pointer = from + QPointF(0, rows * 56.0 * step / 8.0);
            h.pointer_move(m_pointer);
        }
    }
    void release() { h.pointer_up(m_pointer); }
    QPointF m_pointer;

    std::vector<std::string> library_ids() { return ids_of(library::use_library().tracks.get_untracked()); }
};

TEST_F(TrackListDrag, dragging_queue_row_3_to_position_7_reorders_the_queue_keeps_the_current_entry_and_saves_it) {
    init_stores({}, {}, {}, songs(10), 3);
    const auto tracks = fw::reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    mount_list(TrackListSource(tracks), TrackListKind::queue());

    drag_by("t3", 4);
    EXPECT_EQ(ids_of(queue()), ids_of(songs(10))) << "nothing is written before the drop";
    release();
    h.settle();
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"t0", "t1", "t2", "t4", "t5", "t6", "t7", "t3", "t8", "t9"}));
    EXPECT_EQ(current(), 7u) << "the entry that was current moved with its row";
    EXPECT_TRUE(queue()[0].id == "t0");
    const auto saved = stored(persist::QUEUE_KEY);
    ASSERT_TRUE(saved);
    EXPECT_LT(saved->find("\"t7\""), saved->find("\"t3\"")) << "the kept queue has the new order";
    EXPECT_TRUE(h.find_all(by_test_id("row-title")).size() == 10u);
}

TEST_F(TrackListDrag, while_a_row_is_dragged_the_rows_it_passes_make_room_and_all_rest_after_the_drop) {
    init_stores(songs(8));
    mount_list(library_source(), TrackListKind::library());
    h.advance(1s);  // past the rows' entrance
    const auto top = [&](const std::string& id) { return h.rect(row_of(id)).top(); };
    std::map<std::string, double> rest;
    for (const auto& id : ids_of(songs(8)))
        rest[id] = top(id);

    drag_by("t2", 120.0f / 56.0f);  // 120 px: two rows down
    h.advance(1s);
    // The lifted row is scaled by 1.02 about its centre.
    EXPECT_NEAR(top("t2"), rest["t2"] + 120, 1.5) << "the dragged row follows the pointer";
    EXPECT_NEAR(top("t3"), rest["t3"] - 56, 1.0);
    EXPECT_NEAR(top("t4"), rest["t4"] - 56, 1.0);
    for (const char* still : {"t0", "t1", "t5", "t7"})
        EXPECT_NEAR(top(still), rest[still], 1.0) << still;

    release();
    h.advance(1s);
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t1", "t3", "t4", "t2", "t5", "t6", "t7"}));
    EXPECT_TRUE(stored(persist::LIBRARY_KEY));
    // Every row at rest in its new place: t2 sits where t4 sat.
    EXPECT_NEAR(top("t2"), rest["t4"], 1.0);
    EXPECT_NEAR(top("t3"), rest["t2"], 1.0);
}

TEST_F(TrackListDrag, a_drag_of_less_than_half_a_row_writes_nothing_and_leaves_the_list_idle) {
    init_stores(songs(4));
    mount_list(library_source(), TrackListKind::library());
    const auto writes = memory().writes();
    drag_by("t1", 27.0f / 56.0f);
    release();
    EXPECT_EQ(library_ids(), ids_of(songs(4)));
    EXPECT_EQ(memory().writes(), writes);
    // The next drag starts from a clean state.
    drag_by("t1", 1);
    release();
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t2", "t1", "t3"}));
}

TEST_F(TrackListDrag, a_drop_on_a_list_emptied_during_the_drag_writes_nothing) {
    init_stores(songs(6));
    auto shown = fw::reactive::create_signal(songs(6));
    mount_list(TrackListSource(shown), TrackListKind::library());
    const auto writes = memory().writes();

    drag_by("t1", 3);
    shown.set({});
    h.settle();
    EXPECT_TRUE(rows().empty());
    release();
    h.settle();
    EXPECT_EQ(library_ids(), ids_of(songs(6)));
    EXPECT_EQ(memory().writes(), writes);

    // The list comes back idle: a new drag works.
    shown.set(songs(6));
    h.settle();
    drag_by("t0", 1);
    release();
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t1", "t0", "t2", "t3", "t4", "t5"}));
}

TEST_F(TrackListDrag, a_drag_whose_row_scrolls_out_of_view_ends_without_moving_anything) {
    init_stores(songs(200));
    mount_list(library_source(), TrackListKind::library());
    const auto writes = memory().writes();
    drag_by("t1", 1);
    for (int turn = 0; turn < 10; ++turn)
        h.wheel(h.rect(list_rows()).center(), {.dy = 30});
    h.advance(500ms);
    EXPECT_FALSE(h.find_first(fw::testing::by_label("Artist t1 \u2014 Title t1"))) << "the grabbed row is gone";
    release();
    EXPECT_EQ(library_ids(), ids_of(songs(200)));
    EXPECT_EQ(memory().writes(), writes);
    // Back at the top, the rows rest and a new drag works.
    for (int turn = 0; turn < 20; ++turn)
        h.wheel(h.rect(list_rows()).center(), {.dy = -30});
    h.advance(1s);
    EXPECT_NEAR(h.rect(row_of("t2")).top() - h.rect(row_of("t1")).top(), 56.0, 0.5);
    drag_by("t0", 1);
    release();
    EXPECT_EQ(library_ids()[1], "t0");
}

TEST_F(TrackListDrag, a_press_on_the_grip_does_not_play_while_a_press_on_the_row_does) {
    init_stores(songs(4));
    mount_list(library_source(), TrackListKind::library());
    h.press(part_of("t2", "row-drag-handle"));
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(current());
    EXPECT_EQ(library_ids(), ids_of(songs(4)));

    h.press(row_of("t2"));
    EXPECT_EQ(ids_of(queue()), ids_of(songs(4)));
    EXPECT_EQ(current(), 2u);
}

TEST_F(TrackListDrag, a_selected_row_carries_the_whole_selection_and_an_unselected_one_goes_alone) {
    init_stores(songs(6));
    mount_list(library_source(), TrackListKind::library());
    h.press(row_of("t1"), {.modifiers = {.ctrl = true}});
    h.press(row_of("t3"), {.modifiers = {.ctrl = true}});
    ASSERT_EQ(selection.selected.get_untracked(), (RowIdSet{"t1", "t3"}));

    drag_by("t3", -2);  // grabbed at t3, target 1
    release();
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t1", "t3", "t2", "t4", "t5"}));
    EXPECT_EQ(selection.selected.get_untracked(), (RowIdSet{"t1", "t3"})) << "the selection stays";

    drag_by("t5", -1);
    release();
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t1", "t3", "t2", "t5", "t4"}));
}

TEST_F(TrackListDrag, lists_that_cannot_be_reordered_have_no_grip) {
    init_stores(songs(3));
    for (const auto& kind :
         {TrackListKind::search(), TrackListKind::history(), TrackListKind::remote("spotify", "p", true)}) {
        mount_list(library_source(), kind);
        EXPECT_TRUE(h.find_all(by_test_id("row-drag-handle")).empty()) << order::kind_name(kind.tag);
        EXPECT_EQ(rows().size(), 3u);
    }
}

}  // namespace
}  // namespace tolvex::tracks
