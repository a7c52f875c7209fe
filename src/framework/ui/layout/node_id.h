#pragma once
// NodeId: a small handle to a node of a LayoutTree; its generation makes a handle to a destroyed node
// detectable, so a stale handle stops the program with a clear message instead of touching a reused slot.
// Plain value; any thread, but only meaningful to the tree (engine thread) that made it.

#include <cstdint>
#include <limits>

namespace framework::ui::layout {

struct NodeId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;

    constexpr bool is_valid() const { return index != std::numeric_limits<std::uint32_t>::max(); }
    bool operator==(const NodeId&) const = default;
};

}  // namespace framework::ui::layout
