/*
 * Exercises how the engine's object table makes, counts and frees objects, both those a script
 * creates and bare GUI objects appended by hand. An id doubles as the index into engine.objects. A
 * deleted object leaves its free slot in place, so the table's size tells how many were made while
 * live_objects tells how many still exist. GUI objects are also tied by parent and children links,
 * and deletion has to keep those and engine.changed in step with the table.
 */
#include "wal/engine/core/object_table.h"

#include "support/wal/engine_fixture.h"
#include "wal/maki/class_registry.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::class_number;
using maki::ClassId;

class ObjectTable : public EngineFixture {
protected:
    // A bare GUI object slot under a parent, as the skin's builders place them.
    std::uint32_t gui(std::optional<std::uint32_t> parent) {
        const auto id = append_object(engine, ObjectKind::Gui, class_number(ClassId::Group));
        EXPECT_TRUE(id);
        engine.objects[*id].body->gui = std::make_unique<GuiRecord>();
        engine.objects[*id].body->gui->parent = parent;
        // The link is written on both sides: the child names its parent, and the parent lists the
        // child. The subtree test relies on both, since it expects a deleted group to vanish from
        // its parent's list.
        if (parent)
            gui_record(engine, *parent)->children.push_back(*id);
        return *id;
    }
};

TEST_F(ObjectTable, scripts_create_only_the_creatable_classes_and_each_gets_its_kind) {
    EXPECT_EQ(new_script_object(engine, 0, class_number(ClassId::GuiObject)), std::nullopt);
    EXPECT_TRUE(engine.objects.empty());
    const auto region = new_script_object(engine, 0, class_number(ClassId::Region));
    const auto list = new_script_object(engine, 0, class_number(ClassId::List));
    const auto bits = new_script_object(engine, 0, class_number(ClassId::BitList));
    const auto timer = new_script_object(engine, 0, class_number(ClassId::Timer));
    ASSERT_TRUE(region && list && bits && timer);
    EXPECT_EQ(engine.objects[*region].kind, ObjectKind::Plain);
    EXPECT_EQ(engine.objects[*region].class_id, class_number(ClassId::Region));
    EXPECT_EQ(engine.objects[*list].kind, ObjectKind::List);
    EXPECT_EQ(engine.objects[*bits].kind, ObjectKind::List);
    EXPECT_TRUE(engine.objects[*bits].body->list.empty());
    EXPECT_EQ(engine.objects[*timer].body->timer.delay_ms, 1000);
    EXPECT_FALSE(engine.objects[*timer].body->timer.running);
}

TEST_F(ObjectTable, ids_follow_each_other_and_a_freed_id_is_never_given_again) {
    const auto a = new_script_object(engine, 0, class_number(ClassId::List));
    const auto b = new_script_object(engine, 0, class_number(ClassId::List));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*b, *a + 1);
    delete_script_object(engine, *a);
    const auto c = new_script_object(engine, 0, class_number(ClassId::List));
    EXPECT_EQ(*c, *b + 1);
    EXPECT_TRUE(engine.objects[*a].is_free());
    EXPECT_EQ(engine.live_objects, 2u);
}

TEST_F(ObjectTable, deleting_a_group_frees_its_subtree_and_detaches_it_from_its_parent) {
    const std::uint32_t root = gui(std::nullopt);
    const std::uint32_t group = gui(root);
    const std::uint32_t left = gui(group);
    const std::uint32_t right = gui(group);
    const std::uint32_t left_child = gui(left);
    const std::uint32_t right_child = gui(right);
    // Building may have left ids here; emptying the set first means that root, in the check below,
    // can only come from the deletion. left_child goes in to show that a freed object's id is
    // dropped.
    engine.changed.clear();
    engine.changed.insert(left_child);
    delete_script_object(engine, group);
    for (const std::uint32_t id : {group, left, right, left_child, right_child})
        EXPECT_TRUE(engine.objects[id].is_free()) << id;
    EXPECT_TRUE(gui_record(engine, root)->children.empty());
    EXPECT_EQ(engine.changed, std::set<std::uint32_t>{root});
    EXPECT_EQ(engine.live_objects, 1u);
}

TEST_F(ObjectTable, deleting_a_missing_or_freed_id_only_leaves_changed) {
    const auto list = new_script_object(engine, 0, class_number(ClassId::List));
    delete_script_object(engine, *list);
    // Both ids are stale: the list's slot is already free, and 999 lies past the one slot made.
    // Each deletion takes its id out of the set but leaves the slots and the live count as they
    // were.
    engine.changed = {*list, 999};
    delete_script_object(engine, *list);
    delete_script_object(engine, 999);
    EXPECT_TRUE(engine.changed.empty());
    EXPECT_EQ(engine.objects.size(), 1u);
    EXPECT_EQ(engine.live_objects, 0u);
}

TEST_F(ObjectTable, a_chain_of_100000_objects_is_deleted_without_deep_native_recursion) {
    std::uint32_t top = gui(std::nullopt);
    const std::uint32_t root = top;
    // With root this makes 100,000 objects in a single line of descent; freeing them with one
    // native call a level could exhaust the stack.
    for (int i = 0; i < 99'999; ++i)
        top = gui(top);
    delete_script_object(engine, root);
    EXPECT_EQ(engine.live_objects, 0u);
    EXPECT_TRUE(engine.objects[top].is_free());
}

TEST_F(ObjectTable, refuses_objects_past_the_live_and_slot_caps) {
    // The two caps are reached in turn. Three lists fill the live cap, so the fourth is refused
    // with slots to spare. Deleting them brings the live count to 0 but leaves three slots used;
    // two more lists take the last two, and the next is refused with only two objects alive.
    engine.limits.live_objects = 3;
    engine.limits.object_slots = 5;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(new_script_object(engine, 0, class_number(ClassId::List)));
    EXPECT_EQ(new_script_object(engine, 0, class_number(ClassId::List)), std::nullopt);
    for (std::uint32_t id = 0; id < 3; ++id)
        delete_script_object(engine, id);
    EXPECT_TRUE(new_script_object(engine, 0, class_number(ClassId::List)));
    EXPECT_TRUE(new_script_object(engine, 0, class_number(ClassId::List)));
    EXPECT_EQ(new_script_object(engine, 0, class_number(ClassId::List)), std::nullopt);  // five slots made
    EXPECT_EQ(new_script_object(engine, 0, class_number(ClassId::List)), std::nullopt);  // again: told once
    ASSERT_EQ(engine.errors.size(), 2u);  // one per cap, no running script to blame
    EXPECT_EQ(engine.errors[0], "engine: more than 3 live objects");
    EXPECT_EQ(engine.errors[1], "engine: more than 5 objects made");
}

}  // namespace
}  // namespace tolvex::wal::engine
