#pragma once
// A skin for engine tests, described in code: group definitions (each a list of child objects), bitmap
// sizes and bitmap fonts. Its group instantiation places a Group with its children under the parent and lays
// it out; container realisation only marks the container realised (tests add layouts themselves).
// Test code only.

#include "wal/engine/core/skin_access.h"
#include "wal/engine/core/skin_engine.h"

#include <map>
#include <string>
#include <vector>

namespace tolvex::testing {

struct TestChild {
    wal::engine::WidgetKind kind;
    std::string class_name;
    wal::engine::ParamList params;
};

class TestSkin final : public wal::engine::SkinAccess {
public:
    std::string name = "Test Skin";
    std::map<std::string, std::vector<TestChild>> groups;  // by lower-case id
    std::map<std::string, wal::engine::BitmapSize> bitmaps;
    std::map<std::string, wal::engine::BitmapFontMetrics> fonts;  // by lower-case id
    mutable int realized = 0;

    std::string_view skin_name() const override { return name; }
    std::optional<wal::engine::BitmapSize> bitmap_size(std::string_view id) const override;
    std::optional<wal::engine::BitmapFontMetrics> bitmap_font(std::string_view lower_id) const override;
    bool has_group_definition(std::string_view lower_id) const override;
    std::optional<std::uint32_t> instantiate_group(wal::engine::SkinEngine& engine, std::uint32_t parent,
                                                   std::string_view group_id) const override;
    void realize_container(wal::engine::SkinEngine& engine, std::uint32_t container) const override;
};

// A container with its layouts (each a Layout object of the given id and size), appended to the engine's
// containers, as the skin's builder makes them. Gives the container's id.
std::uint32_t add_test_container(wal::engine::SkinEngine& engine, std::string id, std::vector<std::string> layouts,
                                 std::string components = {});

}  // namespace tolvex::testing
