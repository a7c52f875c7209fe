#pragma once
// SkinAccess: what the engine reads of the skin it shows and how it asks for more of that skin to be built:
// bitmap sizes and bitmap fonts for natural sizes, the group definitions for System.newGroup, and the
// realisation of a container's layouts on its first show. The skin loader implements it over its loaded
// skin; the base class answers as a skin with nothing in it, for engines without a skin.
// Read-only after creation; the build calls run on the engine's thread and may run scripts.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::engine {

struct SkinEngine;

struct BitmapSize {
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct BitmapFontMetrics {
    std::int32_t char_width = 0;
    std::int32_t char_height = 0;
    std::int32_t h_spacing = 0;
};

class SkinAccess {
public:
    virtual ~SkinAccess() = default;

    // The skin's display name.
    [[nodiscard]] virtual std::string_view skin_name() const { return {}; }
    // The size of the bitmap an id or file name denotes, none when the skin has no such bitmap.
    [[nodiscard]] virtual std::optional<BitmapSize> bitmap_size(std::string_view id) const;
    // The metrics of a bitmap font by its ASCII lower-case id; none for a TrueType or unknown font.
    [[nodiscard]] virtual std::optional<BitmapFontMetrics> bitmap_font(std::string_view lower_id) const;
    // Whether a group definition with this ASCII lower-case id exists and holds at least one element.
    [[nodiscard]] virtual bool has_group_definition(std::string_view lower_id) const;
    // Builds one instance of a group definition under `parent` and gives its object id; none when the
    // engine refused the objects (its object cap). May load and run the group's scripts.
    [[nodiscard]] virtual std::optional<std::uint32_t> instantiate_group(SkinEngine& engine, std::uint32_t parent,
                                                                         std::string_view group_id) const;
    // Builds a container's layouts, objects and scripts on its first use and marks it realized; nothing for
    // a realized container or an id that is no container. May run scripts.
    virtual void realize_container(SkinEngine& engine, std::uint32_t container) const;
    // Replaces a custom object's content with an instance of the group `group_id` (none for the empty id).
    // May run the group's scripts.
    virtual void fill_custom_object(SkinEngine& engine, std::uint32_t holder, std::string_view group_id) const;
};

}  // namespace tolvex::wal::engine
