#pragma once
// NodeId: the (row, generation) pair behind every reactive handle, and the kinds of node it can name.
// Rows are reused after a node is freed; the generation tells a stale handle from the row's new node,
// so a handle kept past its owner's disposal stops the program instead of reading someone else's value.
// A plain value: any thread may copy or store it; only the engine thread may resolve it.

#include <cstdint>
#include <functional>

namespace framework::reactive {

// The stop for any read or write through a handle whose node is gone.
inline constexpr const char* DISPOSED_MESSAGE = "read or written after its owner was disposed";

struct NodeId {
    std::uint32_t row = UINT32_MAX;
    std::uint32_t generation = 0;

    bool operator==(const NodeId&) const = default;
};

// What a node holds. Owners, effects and memos own the nodes created while they are current.
enum class NodeKind : std::uint8_t { Free, Owner, Signal, Memo, Effect, Cell };

}  // namespace framework::reactive

template <>
struct std::hash<framework::reactive::NodeId> {
    std::size_t operator()(const framework::reactive::NodeId& id) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(id.row) << 32) | id.generation);
    }
};
