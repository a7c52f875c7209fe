#pragma once
// ContainerRecord: one skin window (container) with its layouts, of which one is current; shown or hidden
// as a whole and built on its first show from the copy of its XML element.
// Engine thread; the layouts are object ids of the engine's table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvex::wal::xml {
struct XmlElement;
}  // namespace tolvex::wal::xml

namespace tolvex::wal::engine {

struct ContainerRecord {
    std::string id;    // the "id" attribute as written
    std::string name;  // the display name
    std::vector<std::uint32_t> layouts;
    // The "component" and "hold" attribute values joined by ";" and ASCII lower-cased.
    std::string components;
    // The container's element, from which its layouts are built on first use; shared, never changed.
    std::shared_ptr<const xml::XmlElement> element;
    std::size_t current_layout = 0;  // a position at or past the end means none
    // Where the skin wrote each layout among its definitions, beside `layouts` (0: unknown); a layout's
    // groups use the definitions written before it.
    std::vector<std::uint32_t> layout_places;
    bool visible = false;
    bool realized = false;
};

}  // namespace tolvex::wal::engine
