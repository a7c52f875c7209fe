// The drop and move rules over plain id lists: how far a drag goes, where the dragged block lands
// (alone or as a selection), and how a selection steps up and down without passing itself.

#include "order/reorder_rules.h"

#include "order/queue_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tolvex::order {
namespace {

std::vector<std::string> split(const std::string& letters) {
    std::vector<std::string> ids;
    for (const char c : letters)
        ids.emplace_back(1, c);
    return ids;
}

RowIdSet set_of(const std::string& letters) {
    const auto ids = split(letters);
    return RowIdSet(ids.begin(), ids.end());
}

std::string join(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids)
        out += id;
    return out;
}

TEST(ReorderRules, a_drag_distance_becomes_whole_rows_with_halves_away_from_zero) {
    struct Case {
        float offset;
        std::int64_t rows;
    };
    const Case cases[] = {{0.0f, 0},
                          {27.9f, 0},
                          {28.0f, 1},
                          {-27.9f, 0},
                          {-28.0f, -1},
                          {-84.0f, -2},
                          {120.0f, 2},
                          {224.0f, 4},
                          {-200.0f, -4},
                          {std::nanf(""), 0},
                          {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int64_t>::max()},
                          {-std::numeric_limits<float>::infinity(), std::numeric_limits<std::int64_t>::min()}};
    for (const Case& c : cases)
        EXPECT_EQ(rows_moved(c.offset), c.rows) << "offset " << c.offset;
}

TEST(ReorderRules, a_target_is_clamped_to_the_list_even_for_extreme_distances) {
    EXPECT_EQ(clamped_target(2, 2, 5), 4u);
    EXPECT_EQ(clamped_target(2, 5, 5), 4u);
    EXPECT_EQ(clamped_target(0, -4, 5), 0u);
    EXPECT_EQ(clamped_target(3, std::numeric_limits<std::int64_t>::min(), 5), 0u);
    EXPECT_EQ(clamped_target(3, std::numeric_limits<std::int64_t>::max(), 5), 4u);
}

TEST(ReorderRules, a_drop_moves_the_dragged_rows_as_one_block_to_the_grabbed_rows_target) {
    struct Case {
        const char* list;
        std::size_t start;
        std::int64_t rows;
        const char* dragged;
        const char* expected;
    };
    const Case cases[] = {
        {"abcde", 2, 2, "c", "abdec"},            // down two rows
        {"abcde", 2, -2, "c", "cabde"},           // up two rows
        {"abcde", 2, 5, "c", "abdec"},            // past the end: the last place
        {"abcd", 1, 1, "b", "acbd"},              // one down
        {"abcd", 2, -1, "c", "acbd"},             // one up
        {"aBcDe", 3, -2, "BD", "aBDce"},          // a selection, grabbed at D
        {"aBcDe", 1, 3, "BD", "aceBD"},           // a selection, grabbed at B, to the end
        {"abcde", 0, -4, "a", "abcde"},           // the first row above the list: unchanged, but written
        {"abcdefghij", 3, 4, "d", "abcefghdij"},  // row 3 to position 7
    };
    for (const Case& c : cases) {
        const auto order = drop_order(split(c.list), c.start, c.rows, set_of(c.dragged));
        ASSERT_TRUE(order) << c.list << " " << c.rows;
        EXPECT_EQ(join(*order), c.expected) << c.list << " from " << c.start << " by " << c.rows;
    }
}

TEST(ReorderRules, a_drop_that_moved_no_row_or_meets_an_emptied_list_gives_nothing_to_write) {
    EXPECT_FALSE(drop_order(split("abc"), 1, 0, {"b"}));
    // The list went empty while the drag lasted: there is no last position to clamp to.
    EXPECT_FALSE(drop_order({}, 3, 2, {"d"}));
    EXPECT_FALSE(drop_order({}, 0, -1, {"a"}));
}

TEST(ReorderRules, a_drop_of_ids_the_list_no_longer_has_keeps_every_row_once) {
    // The dragged row left the list during the drag: the others stay, nothing is duplicated or lost.
    const auto order = drop_order(split("abc"), 1, 1, {"x"});
    ASSERT_TRUE(order);
    EXPECT_EQ(join(*order), "abc");
}

TEST(ReorderRules, the_selection_steps_one_place_and_never_passes_itself) {
    struct Case {
        const char* list;
        const char* selected;
        int direction;
        const char* expected;
    };
    const Case cases[] = {
        {"xAB", "AB", -1, "ABx"}, {"AxBy", "AB", -1, "ABxy"}, {"Abc", "A", -1, "Abc"},
        {"abC", "C", +1, "abC"},  {"AbC", "AC", +1, "bAC"},   {"aBcD", "BD", +1, "acBD"},
        {"abc", "", -1, "abc"},   {"a", "a", +1, "a"},        {"", "", +1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join(move_selected(split(c.list), set_of(c.selected), c.direction)), c.expected)
            << c.list << " " << c.direction;
    }
}

TEST(ReorderRules, repeats_of_one_track_get_numbered_ids_and_the_first_keeps_its_own) {
    std::vector<Track> queue(4);
    queue[0].id = "a";
    queue[1].id = "b";
    queue[2].id = "a";
    queue[3].id = "a";
    const auto marked = mark_repeats(queue);
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_EQ(marked[0].id, "a");
    EXPECT_EQ(marked[1].id, "b");
    EXPECT_EQ(marked[2].id, std::string("a\x01") + "1");
    EXPECT_EQ(marked[3].id, std::string("a\x01") + "2");
}

}  // namespace
}  // namespace tolvex::order
