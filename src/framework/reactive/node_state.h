#pragma once
// Node: one slot of the reactive arena, whatever it holds, with its place in the graph and the tree.
// Graph edges are kept on both ends with the index of the matching edge ("back"), so unlinking is a
// swap-remove in constant time. Tree links are an intrusive sibling list, so a child leaves in O(1).
// Engine thread only; owned by the Engine's arena.

#include "framework/reactive/node_access.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

namespace framework::reactive::detail {

inline constexpr std::uint32_t NO_ROW = UINT32_MAX;

// clean: up to date. check: a source further up may have changed, ask before running.
// dirty: a direct source changed, run again.
enum class NodeState : std::uint8_t { Clean, Check, Dirty };

struct Edge {
    std::uint32_t row;   // the node at the other end; NO_ROW for a source that was disposed
    std::uint32_t back;  // index of the matching edge in that node's list
};

// What a node owns besides its child nodes. Allocated on first use: most nodes never need it.
struct OwnerData {
    std::vector<std::move_only_function<void()>> cleanups;
    std::vector<std::move_only_function<void()>> cancellers;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> contexts;

    bool has_callbacks() const { return !cleanups.empty() || !cancellers.empty(); }
};

struct Node {
    std::uint32_t generation = 1;
    NodeKind kind = NodeKind::Free;
    NodeState state = NodeState::Clean;
    bool queued = false;        // waits in the update queue
    bool running = false;       // its body is on the stack
    bool taken = false;         // its value was taken out: the next write is a change
    bool disposed = false;      // disposal started; the row is freed once no run or borrow holds it
    std::uint16_t borrows = 0;  // live with() reads and writes in progress: the value may not change
    std::uint16_t pins = 0;     // with_owner scopes: the node is current and may not be freed

    std::uint32_t parent = NO_ROW;
    std::uint32_t first_child = NO_ROW;
    std::uint32_t last_child = NO_ROW;
    std::uint32_t prev_sibling = NO_ROW;
    std::uint32_t next_sibling = NO_ROW;
    // How many children are owners or effects: disposal looks for them again after each clean-up, and a
    // node with hundreds of value children and clean-ups must not walk them every time.
    std::uint32_t behaviour_children = 0;

    std::uint32_t read_index = 0;  // during a run: the next source expected, to reuse unchanged edges
    std::uint32_t update_runs = 0;
    std::uint64_t update_id = 0;   // the update (flush) that update_runs counts
    std::uint64_t seq = 0;         // creation order: queued nodes run oldest first
    std::uint64_t read_epoch = 0;  // the run that last tracked this node (drops repeated reads)
    std::uint64_t run_epoch = 0;   // this computation's current run
    std::uint64_t runs = 0;

    std::unique_ptr<Box> box;
    std::vector<Edge> observers;  // computations that read this node
    std::vector<Edge> sources;    // what this computation read in its last run, in reading order
    std::unique_ptr<OwnerData> owned;
    std::source_location where;

    bool is_computation() const { return kind == NodeKind::Memo || kind == NodeKind::Effect; }
    // Owners and effects act; they go before the owner's clean-ups. Values go after.
    bool is_behaviour() const { return kind == NodeKind::Owner || kind == NodeKind::Effect; }
    OwnerData& ensure_owned() {
        if (!owned)
            owned = std::make_unique<OwnerData>();
        return *owned;
    }
};

}  // namespace framework::reactive::detail
