#pragma once
// The small interface between the typed handles (Signal<T>, Memo<T>, ...) and the untyped graph.
// Handles keep their value in a Box owned by the node; these functions resolve a handle (stopping on a
// missing runtime or a stale handle), track reads, and bracket writes so readers run once afterwards.
// Internal to the reactive library's headers; engine thread only.

#include "framework/reactive/node_id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>

namespace framework::reactive::detail {

struct Node;
class Engine;

// The stop for a write (or a memo recomputation) while a with() callback holds a reference to the value.
inline constexpr const char* WRITTEN_WHILE_READ_MESSAGE = "a reactive value was written while with() was reading it";

struct Box {
    virtual ~Box() = default;
};

// A memo's or effect's body. compute() runs it once with the node as observer and owner and returns
// whether the node's value changed (an effect always says yes; nobody reads it).
struct ComputeBox : Box {
    virtual bool compute() = 0;
};

// Creates a node under the current owner. Value nodes (signal, cell) are ready at once.
NodeId create_value_node(NodeKind kind, std::unique_ptr<Box> box, const std::source_location& where);

// Creates a memo or effect under the current owner and runs it once, synchronously.
NodeId create_computation(NodeKind kind, std::unique_ptr<ComputeBox> box, const std::source_location& where);

// The node's box after bringing a memo up to date; tracked subscribes the current observer.
Box& read(NodeId id, NodeKind kind, bool tracked);

// Subscribes the current observer without reading (brings a memo up to date first).
void track(NodeId id, NodeKind kind);

bool is_alive(NodeId id);
void dispose(NodeId id);
std::uint64_t run_count(NodeId id, NodeKind kind);

// A read by reference: the value may not be written, and its node is not freed, until the scope ends.
class BorrowScope {
public:
    BorrowScope(NodeId id, NodeKind kind, bool tracked);
    ~BorrowScope();
    BorrowScope(const BorrowScope&) = delete;
    BorrowScope& operator=(const BorrowScope&) = delete;

    Box& box() const;

private:
    Engine* m_engine;
    Node* m_node;
    std::uint32_t m_row;
};

// A write. It opens a batch (readers run when the outermost batch closes) and holds the value like a
// borrow, so the equality test or an update function cannot write the same node again underneath.
class WriteScope {
public:
    WriteScope(NodeId id, NodeKind kind);
    ~WriteScope() noexcept(false);
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    Box& box() const;
    // True after take(): the next write counts as a change whatever the equality says.
    bool is_taken() const;
    void mark_taken() const;
    // Stores the change: clears the take-out mark and marks every reader.
    void changed() const;

private:
    Engine* m_engine;
    Node* m_node;
    std::uint32_t m_row;
    int m_exceptions;
};

}  // namespace framework::reactive::detail
