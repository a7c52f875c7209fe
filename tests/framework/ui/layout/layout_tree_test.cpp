// LayoutTree as the element tree uses it: node lifetime, contracts, incremental layout, changed boxes.

#include "framework/ui/layout/layout_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace framework::ui::layout {
namespace {

// The direction has to be set because a default style stacks children downwards, as the root of
// RowList does.
LayoutStyle row_style() {
    LayoutStyle style;
    style.flex_direction = FlexDirection::Row;
    return style;
}

LayoutStyle fixed(float width, float height) {
    LayoutStyle style;
    style.size = {{Length::px(width), Length::px(height)}};
    return style;
}

// A list of rows like a track list: each row holds an icon and a text leaf whose measure calls are counted.
struct RowList {
    // Holds callbacks that point into measure_calls, so a copy of a RowList would go on counting
    // in the original.
    LayoutTree tree;
    NodeId root;
    std::vector<NodeId> rows;
    std::vector<NodeId> texts;
    std::vector<int> measure_calls;

    // measure_calls gets its full size before any callback is made, since each callback keeps a
    // pointer to its own counter and a growing vector would move them. A row is 32 px high: the 24
    // px icon is taller than the 16 px text, and the padding adds 4 above and 4 below.
    explicit RowList(int count) : measure_calls(static_cast<std::size_t>(count), 0) {
        root = tree.create_node();
        for (int index = 0; index < count; ++index) {
            auto row_with_padding = row_style();
            row_with_padding.padding = Edges<Length>::all(Length::px(4));
            const auto row = tree.create_node(row_with_padding);
            const auto icon = tree.create_node(fixed(24, 24));
            const auto text = tree.create_node();
            tree.append_child(row, icon);
            tree.append_child(row, text);
            tree.append_child(root, row);
            auto* calls = &measure_calls[static_cast<std::size_t>(index)];
            tree.set_measure(text, [calls](const MeasureInput&) {
                ++*calls;
                return Size{100, 16};
            });
            rows.push_back(row);
            texts.push_back(text);
        }
    }

    // The viewport is the same on every call, so a second call does new work only if the tree has
    // changed in between.
    void lay_out() { tree.compute_layout(root, 800, 600); }
};

TEST(LayoutTree, children_keep_their_order_and_parent) {
    LayoutTree tree;
    const auto parent = tree.create_node();
    const auto a = tree.create_node();
    const auto b = tree.create_node();
    const auto c = tree.create_node();
    tree.append_child(parent, a);
    tree.append_child(parent, c);
    // Index 1 lies between the two children already there, so b pushes c to index 2.
    tree.insert_child(parent, 1, b);
    EXPECT_EQ(std::vector<NodeId>(tree.children(parent).begin(), tree.children(parent).end()),
              (std::vector<NodeId>{a, b, c}));
    EXPECT_EQ(tree.parent(b), parent);

    tree.remove_child(parent, b);
    EXPECT_EQ(tree.children(parent).size(), 2u);
    EXPECT_FALSE(tree.parent(b).is_valid());
    EXPECT_TRUE(tree.contains(b));  // removed, not destroyed
}

// Destroying the middle node must also unlink it from the root, so the root ends up with no
// children and is the one node left.
TEST(LayoutTree, destroying_a_node_destroys_its_subtree_and_retires_its_handles) {
    LayoutTree tree;
    const auto root = tree.create_node();
    const auto child = tree.create_node();
    const auto grandchild = tree.create_node();
    tree.append_child(root, child);
    tree.append_child(child, grandchild);
    tree.destroy_node(child);
    EXPECT_FALSE(tree.contains(child));
    EXPECT_FALSE(tree.contains(grandchild));
    EXPECT_TRUE(tree.children(root).empty());
    EXPECT_EQ(tree.node_count(), 1u);

    // A reused slot comes back under a new generation: the old handle stays dead.
    const auto reused = tree.create_node();
    EXPECT_TRUE(tree.contains(reused));
    EXPECT_FALSE(tree.contains(child));
    EXPECT_FALSE(tree.contains(grandchild));
}

// EXPECT_DEATH runs its statement in a child process, so the tree here is unchanged after each one
// and the next check can go on using it. The expected text is matched as a pattern against what
// the dying process writes to its error output.
TEST(LayoutTreeDeathTest, broken_contracts_stop_with_a_message_naming_them) {
    LayoutTree tree;
    const auto root = tree.create_node();
    const auto child = tree.create_node();
    tree.append_child(root, child);
    const auto gone = tree.create_node();
    tree.destroy_node(gone);
    EXPECT_DEATH(tree.box(gone), "layout: box: the node does not exist");
    // The message names insert_child although append_child was called, so appending shares the
    // checks of inserting.
    EXPECT_DEATH(tree.append_child(root, child), "layout: insert_child: the child already has a parent");

    // The root is already the parent of child, so this link would close a cycle.
    EXPECT_DEATH(tree.append_child(child, root), "layout: insert_child: a node cannot become its own descendant");
    const auto loose = tree.create_node();
    // Accepted because child has no children yet; the append that follows is what breaks the
    // contract.
    tree.set_measure(child, [](const MeasureInput&) { return Size{}; });
    EXPECT_DEATH(tree.append_child(child, loose), "a node with a measure callback has no children");
}

TEST(LayoutTreeDeathTest, a_measure_callback_cannot_change_the_tree_during_layout) {
    LayoutTree tree;
    const auto root = tree.create_node();
    const auto leaf = tree.create_node();
    tree.append_child(root, leaf);
    // The callback runs inside compute_layout, so its set_style call arrives in the middle of a
    // pass and the return is never reached.
    tree.set_measure(leaf, [&tree, leaf](const MeasureInput&) {
        tree.set_style(leaf, fixed(1, 1));
        return Size{};
    });
    EXPECT_DEATH(tree.compute_layout(root, 100, 100), "layout: set_style: the tree cannot change while layout runs");
}

TEST(LayoutTree, an_unchanged_tree_is_not_laid_out_again) {
    RowList list(50);
    list.lay_out();
    // The tree has 50 rows of three nodes plus the root, 151 in all, so more than 150 means that
    // no node was skipped.
    EXPECT_GT(list.tree.stats().nodes_laid_out, 150u);
    // On the first pass every node counts as changed, having had no box before.
    EXPECT_EQ(list.tree.changed_boxes().size(), list.tree.node_count());

    list.lay_out();
    EXPECT_EQ(list.tree.stats().nodes_laid_out, 0u);
    EXPECT_EQ(list.tree.stats().measure_calls, 0u);
    EXPECT_TRUE(list.tree.changed_boxes().empty());
}

TEST(LayoutTree, restyling_one_row_lays_out_that_row_and_its_ancestors_only) {
    RowList list(50);
    list.lay_out();
    // Clears the counts of the first pass in place, which keeps the callbacks' pointers valid.
    std::fill(list.measure_calls.begin(), list.measure_calls.end(), 0);

    auto style = list.tree.style(list.rows[10]);
    style.padding = Edges<Length>::all(Length::px(6));
    list.tree.set_style(list.rows[10], style);
    // Dirtiness climbs from the restyled row to the root but does not spread to its siblings.
    EXPECT_TRUE(list.tree.is_dirty(list.rows[10]));
    EXPECT_TRUE(list.tree.is_dirty(list.root));
    EXPECT_FALSE(list.tree.is_dirty(list.rows[11]));
    list.lay_out();

    // The root and the restyled row with its two children; every other row answers from its cache.
    EXPECT_EQ(list.tree.stats().nodes_laid_out, 4u);
    for (std::size_t index = 0; index < list.rows.size(); ++index) {
        // Row 10 is left out because it may be measured again. It grows from 32 to 36 px and moves
        // the rows below it, yet a move alone must not cause their text to be measured.
        if (index != 10) {
            EXPECT_EQ(list.measure_calls[index], 0) << "row " << index;
        }
    }
    EXPECT_FALSE(list.tree.is_dirty(list.root));
}

// Setting a style equal to the present one must cost nothing, so callers can set styles again
// without checking for a difference first.
TEST(LayoutTree, an_equal_style_marks_nothing_dirty) {
    RowList list(3);
    list.lay_out();
    list.tree.set_style(list.rows[1], list.tree.style(list.rows[1]));
    EXPECT_FALSE(list.tree.is_dirty(list.root));
}

TEST(LayoutTree, marking_a_leaf_dirty_asks_only_its_measure_again) {
    RowList list(20);
    list.lay_out();
    std::fill(list.measure_calls.begin(), list.measure_calls.end(), 0);
    // Stands for content that changed behind the callback: no style differs, so the tree has to be
    // told that the old answer is stale.
    list.tree.mark_dirty(list.texts[5]);
    list.lay_out();
    EXPECT_GT(list.measure_calls[5], 0);
    // Counts the rows still at zero: 19 of 20, all but row 5.
    EXPECT_EQ(std::count(list.measure_calls.begin(), list.measure_calls.end(), 0), 19);
}

// Row 2 grows from 4 + 24 + 4 = 32 px to 14 + 24 + 4 = 42 px. Rows 0 and 1 lie above it and stay
// put, while the root grows by the same 10 px and is therefore listed.
TEST(LayoutTree, changed_boxes_lists_exactly_the_boxes_that_moved_or_resized) {
    RowList list(5);
    list.lay_out();
    auto style = list.tree.style(list.rows[2]);
    style.padding[Edge::Top] = Length::px(14);  // row 2 grows by 10 px; rows 3 and 4 move down
    list.tree.set_style(list.rows[2], style);
    list.lay_out();

    const auto changed = list.tree.changed_boxes();
    const auto listed = [&](NodeId node) { return std::ranges::find(changed, node) != changed.end(); };
    EXPECT_TRUE(listed(list.root));
    EXPECT_TRUE(listed(list.rows[2]));
    EXPECT_TRUE(listed(list.rows[3]));
    EXPECT_TRUE(listed(list.rows[4]));
    EXPECT_TRUE(listed(list.texts[2]));  // moved down inside its row
    EXPECT_FALSE(listed(list.rows[0]));
    EXPECT_FALSE(listed(list.rows[1]));
    EXPECT_FALSE(listed(list.texts[3]));  // its row moved; it did not move within the row
    EXPECT_TRUE(list.tree.box_changed(list.rows[3]));
    EXPECT_FALSE(list.tree.box_changed(list.rows[1]));
    // Row 3 starts where row 2 ends, so the difference is the new height of row 2.
    EXPECT_FLOAT_EQ(list.tree.box(list.rows[3]).y - list.tree.box(list.rows[2]).y, 42);

    // The flags describe the last pass only.
    list.lay_out();
    EXPECT_TRUE(list.tree.changed_boxes().empty());
    EXPECT_FALSE(list.tree.box_changed(list.rows[3]));
}

// No node is dirty here; the new width alone must make the answers kept for 800 px unusable.
TEST(LayoutTree, a_new_viewport_width_lays_out_again) {
    RowList list(3);
    list.lay_out();
    list.tree.compute_layout(list.root, 640, 600);
    EXPECT_FLOAT_EQ(list.tree.box(list.rows[0]).width, 640);
    EXPECT_GT(list.tree.stats().nodes_laid_out, 0u);
}

TEST(LayoutTree, a_hidden_subtree_gets_empty_boxes_and_its_old_boxes_back_when_shown) {
    RowList list(3);
    list.lay_out();
    const auto shown = list.tree.box(list.rows[1]);
    auto hidden_style = list.tree.style(list.rows[1]);
    hidden_style.display = Display::None;
    list.tree.set_style(list.rows[1], hidden_style);
    list.lay_out();
    EXPECT_EQ(list.tree.box(list.rows[1]), LayoutBox{});
    EXPECT_EQ(list.tree.box(list.texts[1]), LayoutBox{});
    // Row 1 started at y 32. With it hidden, row 2 moves up from 64 to that same place.
    EXPECT_FLOAT_EQ(list.tree.box(list.rows[2]).y, shown.y);

    hidden_style.display = Display::Flex;
    list.tree.set_style(list.rows[1], hidden_style);
    list.lay_out();
    // The whole box is compared, so position, size and edges must all return, not only the height.
    EXPECT_EQ(list.tree.box(list.rows[1]), shown);
    EXPECT_FLOAT_EQ(list.tree.box(list.texts[1]).width, 100);
}

TEST(LayoutTree, boxes_carry_resolved_edges_and_the_scrollable_content_size) {
    LayoutTree tree;
    auto scroller_style = fixed(200, 100);
    scroller_style.overflow = Overflow::Scroll;
    scroller_style.padding = Edges<Length>::all(Length::px(10));
    scroller_style.border[Edge::Left] = 2;
    const auto scroller = tree.create_node(scroller_style);
    for (int index = 0; index < 5; ++index) {
        auto item = fixed(50, 40);
        // Without this the five items, 200 px in all, would shrink to fit the 80 px left inside
        // the padding and there would be nothing to scroll.
        item.flex_shrink = 0;
        tree.append_child(scroller, tree.create_node(item));
    }
    tree.compute_layout(scroller, 800, 600);
    const auto& box = tree.box(scroller);
    EXPECT_FLOAT_EQ(box.height, 100);
    // The content size counts the padding at both ends, 220 px in all, while the box itself stays
    // at its set 100 px.
    EXPECT_FLOAT_EQ(box.content_height, 10 + 5 * 40 + 10);
    // The items are only 50 px wide, so the content width does not fall below the width of the
    // box.
    EXPECT_FLOAT_EQ(box.content_width, 200);
    EXPECT_FLOAT_EQ(box.padding[Edge::Top], 10);
    EXPECT_FLOAT_EQ(box.border[Edge::Left], 2);
}

// The removed row still exists in the tree but takes no space, so row 1 moves from y 32 to 0.
TEST(LayoutTree, removing_a_child_lays_out_its_old_parent_again) {
    RowList list(3);
    list.lay_out();
    list.tree.remove_child(list.root, list.rows[0]);
    list.lay_out();
    EXPECT_FLOAT_EQ(list.tree.box(list.rows[1]).y, 0);
}

}  // namespace
}  // namespace framework::ui::layout
