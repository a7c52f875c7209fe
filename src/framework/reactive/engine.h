#pragma once
// Engine: the state of one reactive runtime: the node arena, the current owner and observer, the batch
// depth and the two update queues (memos, then effects, each oldest first).
//
// Invariants (check_invariants() asserts them in debug builds):
//  1. Every edge is on both ends: o.sources[i] = {s, j} with s != NO_ROW implies s.observers[j] = {o, i}.
//  2. A node is queued (flag set) iff it has an entry with its generation in a queue; stale entries are
//     skipped when popped.
//  3. Outside a flush and with depth 0, every queue is empty and every live computation is clean.
//  4. The current owner is the root, a node pinned by a running body, or an owner pinned by with_owner,
//     so it is never freed while current.
//  5. A disposed node's generation was raised at once; its row is freed when no body runs in it and no
//     borrow holds it.
//
// Update of a write: the write marks direct readers dirty and readers further down check, queueing each
// once; when the outermost batch closes, flush() takes the oldest queued memo (then effect) and brings it
// up to date: a checking node asks its memo sources first and runs only if one of them changed.
// Engine thread only; one per thread, installed by Runtime.

#include "framework/reactive/arena.h"
#include "framework/reactive/runtime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework::reactive::detail {

struct SlotBase;

// A write inside a body that keeps waking the body (a memo feeding itself) gives up after this many
// passes; a settling write needs two.
inline constexpr std::uint32_t MAX_SETTLE_PASSES = 100;
// One node running this often in one update is a loop between nodes, not a settling cascade.
inline constexpr std::uint32_t MAX_RUNS_PER_UPDATE = 1000;

struct QueueEntry {
    std::uint64_t seq;
    std::uint32_t row;
    std::uint32_t generation;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Node& node(std::uint32_t row) { return m_nodes[row]; }
    // The live node behind a handle, or the fixed stop.
    Node& resolve(NodeId id, NodeKind kind);
    Node* find(NodeId id);
    NodeId id_of(std::uint32_t row) { return {row, m_nodes[row].generation}; }

    std::uint32_t create(NodeKind kind, std::unique_ptr<Box> box, const std::source_location& where);
    void evaluate(std::uint32_t row);
    void refresh(std::uint32_t row);  // brings a memo up to date before a read
    void track(std::uint32_t source);
    void notify(std::uint32_t row);  // a value changed: mark its readers
    void flush();

    void dispose(std::uint32_t row);
    void clear_owned(std::uint32_t row);
    void unpin(std::uint32_t row);  // a borrow or run ended; frees a disposed node

    void open_batch() { ++m_depth; }
    void close_batch();
    void drop_batch() { --m_depth; }  // leaving a batch while an exception unwinds: run nothing

    std::uint32_t root() const { return m_root; }
    std::uint32_t owner() const { return m_owner; }
    std::uint32_t observer() const { return m_observer; }
    void set_owner(std::uint32_t row) { m_owner = row; }
    void set_observer(std::uint32_t row) { m_observer = row; }

    Counters& counters() { return m_counters; }
    std::size_t live_nodes() const { return m_nodes.live(); }
    std::vector<std::unique_ptr<SlotBase>>& slots() { return m_slots; }

    void check_invariants();
    void teardown();

private:
    void run_queues();
    void update_if_necessary(std::uint32_t row);
    void count_run(Node& node);
    void enqueue(std::uint32_t row);
    void mark_check_below(std::uint32_t row);
    void link(std::uint32_t observer, std::uint32_t source);
    void unlink_source(std::uint32_t observer, std::uint32_t index);
    void truncate_sources(std::uint32_t observer, std::uint32_t from);
    bool dispose_children(std::uint32_t row, bool behaviour);
    void attach_child(std::uint32_t parent, std::uint32_t child);
    void detach_from_parent(std::uint32_t row);
    void release(std::uint32_t row);

    Arena m_nodes;
    std::uint32_t m_root = NO_ROW;
    std::uint32_t m_owner = NO_ROW;
    std::uint32_t m_observer = NO_ROW;
    std::uint32_t m_depth = 0;
    bool m_flushing = false;
    std::uint64_t m_next_seq = 1;
    std::uint64_t m_next_epoch = 1;
    std::uint64_t m_update_id = 0;
    std::vector<QueueEntry> m_memo_queue;
    std::vector<QueueEntry> m_effect_queue;
    std::vector<std::uint32_t> m_mark_stack;
    Counters m_counters;
    std::vector<std::unique_ptr<SlotBase>> m_slots;
};

// The runtime of this thread, or the fixed stop.
Engine& engine();
Engine* try_engine();

// A name for stop messages: "effect created at file:line".
std::string describe(const Node& node);

// Raises the batch depth for its lifetime; closing the outermost level runs the queued readers
// (not while an exception unwinds).
class DepthGuard {
public:
    explicit DepthGuard(Engine& engine);
    ~DepthGuard() noexcept(false);
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Engine& m_engine;
    int m_exceptions;
};

}  // namespace framework::reactive::detail
