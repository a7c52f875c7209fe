/*
 * Checks the table of script classes and native methods, and the lookups by name, GUID and parent
 * class. A method's number is its index in the registry's rows, so several tests pin exact
 * numbers: a row inserted or moved shifts those after it. Method lookup starts at the given class
 * and goes on to its ancestors. The registry is one shared object, built on first use.
 */
#include "wal/maki/class_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tolvex::wal::maki {
namespace {

TEST(ClassRegistry, holds_every_class_and_native_row) {
    const ClassRegistry& registry = class_registry();
    EXPECT_EQ(registry.class_names.size(), 54u);
    EXPECT_EQ(registry.natives.size(), 844u);
    EXPECT_EQ(registry.natives[843].display_name, "getSettingsPath");
    EXPECT_EQ(registry.natives[3].display_name, "getContainer");
    EXPECT_EQ(registry.natives[3].class_id, class_number(ClassId::System));
}

TEST(ClassRegistry, a_native_id_is_the_number_a_call_finds_for_its_row) {
    const ClassRegistry& registry = class_registry();
    // NativeId does not convert to an integer by itself, so the cast is needed to compare it with
    // row indices.
    const auto number = [](NativeId id) { return static_cast<std::uint32_t>(id); };
    EXPECT_EQ(NATIVE_COUNT, registry.natives.size());
    EXPECT_EQ(number(NativeId::Application_getSettingsPath), NATIVE_COUNT - 1);
    // The names vary in case on purpose: "GETVOLUME" and "getdatesec" must find the same rows as
    // the spelling in the ids.
    const struct {
        ClassId owner;
        std::string_view name;
        NativeId id;
    } rows[] = {
        {ClassId::Object, "getClassName", NativeId::Object_getClassName},
        {ClassId::System, "GETVOLUME", NativeId::System_getVolume},
        {ClassId::System, "getdatesec", NativeId::System_getDateSec},
        {ClassId::Wac, "onNotify", NativeId::Wac_onNotify},
        {ClassId::Application, "getSettingsPath", NativeId::Application_getSettingsPath},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(find_native_method(class_number(row.owner), row.name), number(row.id)) << row.name;
        EXPECT_EQ(registry.natives[number(row.id)].class_id, class_number(row.owner)) << row.name;
    }
}

TEST(ClassRegistry, finds_classes_by_name_in_any_case_and_component_as_window_holder) {
    EXPECT_EQ(class_id_by_name("GUIOBJECT"), 4);
    EXPECT_EQ(class_id_by_name("component"), 14);
    EXPECT_EQ(class_id_by_name("WindowHolder"), 14);
    // An unknown name gives 0 rather than an empty optional, unlike the lookup by GUID below.
    EXPECT_EQ(class_id_by_name("NoSuchClass"), 0);
}

TEST(ClassRegistry, finds_a_class_by_a_lower_case_guid) {
    // The result 4 is the number that "GUIOBJECT" gives by name. Script files yield this GUID in
    // upper case, so both spellings matter.
    EXPECT_EQ(class_id_by_guid("{4ee3e199-c636-4bec-97cd-78bc9c8628b0}"), std::optional<std::uint16_t>(4));
    EXPECT_EQ(class_id_by_guid("{00000000-0000-0000-0000-000000000000}"), std::nullopt);
}

TEST(ClassRegistry, methods_are_inherited_and_a_class_row_hides_its_parents) {
    const ClassRegistry& registry = class_registry();
    // ToggleButton, Button, GuiObject and Object have no gettext, though Edit, Text and CheckBox do.
    EXPECT_EQ(find_native_method(class_number(ClassId::ToggleButton), "gettext"), std::nullopt);
    ASSERT_TRUE(find_native_method(class_number(ClassId::Text), "GETTEXT"));
    // Wac's own onNotify (three arguments) hides Object's (four).
    const auto wac = find_native_method(class_number(ClassId::Wac), "onnotify");
    ASSERT_TRUE(wac);
    // Row 247 is Wac's own. Object's onNotify is row 2, which a search that went to the parents
    // first would return.
    EXPECT_EQ(*wac, 247u);
    EXPECT_EQ(registry.natives[*wac].class_id, class_number(ClassId::Wac));
    EXPECT_EQ(registry.natives[*wac].argc, 3);
    EXPECT_TRUE(registry.natives[*wac].is_event);
    EXPECT_EQ(find_native_method(class_number(ClassId::Object), "onnotify"), std::optional<std::uint32_t>(2));
    // No class hides getId, so the walk through the parents ends at row 1 from any starting class.
    for (std::uint16_t id = 0; id < CLASS_COUNT; ++id)
        EXPECT_EQ(find_native_method(id, "getId"), std::optional<std::uint32_t>(1)) << class_name(id);
}

TEST(ClassRegistry, classes_descend_from_their_parents_only) {
    EXPECT_TRUE(class_is_a(class_number(ClassId::ToggleButton), class_number(ClassId::GuiObject)));
    EXPECT_TRUE(class_is_a(class_number(ClassId::Layout), class_number(ClassId::Group)));
    EXPECT_FALSE(class_is_a(class_number(ClassId::Layer), class_number(ClassId::Button)));
    // A number past the table falls back to "Object" instead of failing.
    EXPECT_EQ(class_name(9999), "Object");
}

TEST(ClassRegistry, is_built_once_when_threads_race_to_it) {
    std::vector<const ClassRegistry*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes its own slot, so no lock is needed; i is captured by value because the
    // loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &class_registry(); });
    // Joining comes before the slots are read, and a thread destroyed while still joinable would
    // end the process.
    for (std::thread& thread : threads)
        thread.join();
    for (const ClassRegistry* registry : seen)
        EXPECT_EQ(registry, &class_registry());
}

}  // namespace
}  // namespace tolvex::wal::maki
