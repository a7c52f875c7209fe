/*
 * Resolves typed handles to graph nodes and hands out their boxes. Reads first refresh a memo that
 * is not Clean, then subscribe the observer if tracked. The scope types raise a borrow count,
 * batch depth or observer setting in their constructor and undo it in their destructor, so they
 * must nest strictly.
 */
#include "framework/reactive/node_access.h"

#include "framework/core/fatal.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/engine.h"

#include <exception>

namespace framework::reactive::detail {

NodeId create_value_node(NodeKind kind, std::unique_ptr<Box> box, const std::source_location& where) {
    Engine& e = engine();
    return e.id_of(e.create(kind, std::move(box), where));
}

NodeId create_computation(NodeKind kind, std::unique_ptr<ComputeBox> box, const std::source_location& where) {
    Engine& e = engine();
    const std::uint32_t row = e.create(kind, std::move(box), where);
    // The id is taken before the first run: if the body disposes this node, the generation rises
    // and the returned handle is properly stale.
    const NodeId id = e.id_of(row);
    // create() leaves every node Clean, so a computation is marked Dirty to be due for its first
    // run.
    e.node(row).state = NodeState::Dirty;
    e.evaluate(row);
    return id;
}

Box& read(NodeId id, NodeKind kind, bool tracked) {
    Engine& e = engine();
    Node* node = &e.resolve(id, kind);
    if (kind == NodeKind::Memo && node->state != NodeState::Clean) {
        e.refresh(id.row);
        // The update may have disposed it.
        node = &e.resolve(id, kind);
    }
    if (tracked)
        e.track(id.row);
    return *node->box;
}

void track(NodeId id, NodeKind kind) {
    read(id, kind, true);
}

bool is_alive(NodeId id) {
    return engine().find(id) != nullptr;
}

void dispose(NodeId id) {
    Engine& e = engine();
    if (!e.find(id))
        return;
    if (id.row == e.root())
        core::fatal("the root owner lives as long as its runtime");
    e.dispose(id.row);
}

std::uint64_t run_count(NodeId id, NodeKind kind) {
    return engine().resolve(id, kind).runs;
}

BorrowScope::BorrowScope(NodeId id, NodeKind kind, bool tracked)
    : m_engine(&engine()), m_node(&m_engine->resolve(id, kind)), m_row(id.row) {
    if (kind == NodeKind::Memo && m_node->state != NodeState::Clean) {
        m_engine->refresh(id.row);
        m_node = &m_engine->resolve(id, kind);
    }
    if (tracked)
        m_engine->track(id.row);
    // Counted only after the refresh, so the memo's own recomputation does not meet this borrow.
    ++m_node->borrows;
}

BorrowScope::~BorrowScope() {
    --m_node->borrows;
    // Frees the node if it was disposed during the borrow; the count must drop first, since
    // unpin() returns while borrows remain.
    m_engine->unpin(m_row);
}

Box& BorrowScope::box() const {
    return *m_node->box;
}

WriteScope::WriteScope(NodeId id, NodeKind kind)
    : m_engine(&engine()),
      m_node(&m_engine->resolve(id, kind)),
      m_row(id.row),
      m_exceptions(std::uncaught_exceptions()) {
    if (m_node->borrows > 0)
        core::fatal(WRITTEN_WHILE_READ_MESSAGE);
    m_engine->open_batch();
    ++m_node->borrows;
}

WriteScope::~WriteScope() noexcept(false) {
    // The borrow ends before the batch closes, so readers run by the flush may write this node
    // again.
    --m_node->borrows;
    m_engine->unpin(m_row);
    // Comparing with the count at entry, not with zero, lets a scope opened during unwinding (1 at
    // entry, 1 at exit) still close normally.
    if (std::uncaught_exceptions() == m_exceptions)
        m_engine->close_batch();
    else
        m_engine->drop_batch();
}

Box& WriteScope::box() const {
    return *m_node->box;
}

bool WriteScope::is_taken() const {
    return m_node->taken;
}

void WriteScope::mark_taken() const {
    m_node->taken = true;
}

void WriteScope::changed() const {
    // The taken mark forces only one change; after this write the equality decides again.
    m_node->taken = false;
    ++m_engine->counters().signal_writes;
    m_engine->notify(m_row);
}

BatchScope::BatchScope() : m_exceptions(std::uncaught_exceptions()) {
    engine().open_batch();
}

BatchScope::~BatchScope() noexcept(false) {
    Engine& e = engine();
    if (std::uncaught_exceptions() == m_exceptions)
        e.close_batch();
    else
        e.drop_batch();
}

UntrackScope::UntrackScope() {
    Engine& e = engine();
    m_saved = e.observer();
    e.set_observer(NO_ROW);
}

UntrackScope::~UntrackScope() {
    engine().set_observer(m_saved);
}

}  // namespace framework::reactive::detail
