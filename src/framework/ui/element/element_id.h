#pragma once
// ElementId: a small handle to an element of the engine thread's element store. The generation makes a
// handle to a disposed element detectable, so it stops the program instead of reaching a reused slot.
// ElementKind: what an element shows besides its box.
// Plain values; any thread may copy them, only the engine thread resolves them.

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace framework::ui {

struct ElementId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;

    constexpr bool is_valid() const { return index != std::numeric_limits<std::uint32_t>::max(); }
    bool operator==(const ElementId&) const = default;
};

// Box: a flex container (a column unless styled otherwise). Text: plain text. Image: a picture from an
// address or from pixels. Svg: an SVG document in the inherited text colour. Scroll: a box whose
// children move by its scroll offset and are clipped to it. Canvas: a box a drawing function paints.
enum class ElementKind : std::uint8_t { Box, Text, Image, Svg, Scroll, Canvas };

std::string_view element_kind_name(ElementKind kind);

inline constexpr const char* DISPOSED_ELEMENT_MESSAGE = "an element was used after its owner was disposed";

}  // namespace framework::ui

template <>
struct std::hash<framework::ui::ElementId> {
    std::size_t operator()(const framework::ui::ElementId& id) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(id.index) << 32) | id.generation);
    }
};
