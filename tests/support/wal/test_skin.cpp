/*
 * Answers the engine's skin queries from the maps a test fills, and builds object trees from the
 * same data. Lookups copy the stored entry or give nullopt. Group instantiation creates engine
 * objects and lays them out, while realisation only flips a flag and counts. The free function
 * builds a container with layouts directly in the engine's object table.
 */
#include "support/wal/test_skin.h"

#include "wal/engine/core/object_table.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/unicode_text.h"

namespace tolvex::testing {

using namespace wal::engine;

std::optional<BitmapSize> TestSkin::bitmap_size(std::string_view id) const {
    const auto found = bitmaps.find(std::string(id));
    if (found == bitmaps.end())
        return std::nullopt;
    return found->second;
}

std::optional<BitmapFontMetrics> TestSkin::bitmap_font(std::string_view lower_id) const {
    const auto found = fonts.find(std::string(lower_id));
    if (found == fonts.end())
        return std::nullopt;
    return found->second;
}

bool TestSkin::has_group_definition(std::string_view lower_id) const {
    const auto found = groups.find(std::string(lower_id));
    // A group registered with an empty child list counts as undefined here, yet instantiate_group
    // still makes a childless Group for it, as it does for an unknown id.
    return found != groups.end() && !found->second.empty();
}

std::optional<std::uint32_t> TestSkin::instantiate_group(SkinEngine& engine, std::uint32_t parent,
                                                         std::string_view group_id) const {
    const auto group = new_gui_object(engine, parent, WidgetKind::Group, "Group", {{"id", std::string(group_id)}});
    if (!group)
        return std::nullopt;
    // Keys are lower case, so the id is folded for the search; the Group's "id" parameter keeps
    // the caller's spelling.
    const auto found = groups.find(wal::maki::ascii_lower(group_id));
    if (found != groups.end()) {
        for (const TestChild& child : found->second) {
            // A child that cannot be made ends the list: if the second of three fails, the group
            // keeps the first and is still laid out and returned.
            if (!new_gui_object(engine, *group, child.kind, child.class_name, child.params))
                break;
        }
    }
    layout_object(engine, *group);
    return group;
}

void TestSkin::realize_container(SkinEngine& engine, std::uint32_t container) const {
    // Repeated calls count a container once, and an id without a container record is ignored.
    if (ContainerRecord* record = container_record(engine, container); record && !record->realized) {
        record->realized = true;
        ++realized;
    }
}

std::uint32_t add_test_container(SkinEngine& engine, std::string id, std::vector<std::string> layouts,
                                 std::string components) {
    const auto container = append_object(engine, ObjectKind::Container, wal::maki::class_id_by_name("Container"));
    auto record = std::make_unique<ContainerRecord>();
    record->id = std::move(id);
    // Copied from the record because the argument has already been moved from.
    record->name = record->id;
    record->components = std::move(components);
    for (const std::string& layout_id : layouts) {
        const auto layout = append_object(engine, ObjectKind::Gui, wal::maki::class_id_by_name("Layout"));
        auto layout_record = std::make_unique<GuiRecord>(new_gui_record(WidgetKind::Layout, {{"id", layout_id}}));
        // A layout is its own layout, and the container's id is known here because the container
        // was appended first.
        layout_record->layout = *layout;
        layout_record->container = *container;
        layout_record->rect = {0, 0, 200, 100};
        engine.objects[*layout].body->gui = std::move(layout_record);
        record->layouts.push_back(*layout);
    }
    engine.objects[*container].body->container = std::move(record);
    engine.containers.push_back(*container);
    return *container;
}

}  // namespace tolvex::testing
