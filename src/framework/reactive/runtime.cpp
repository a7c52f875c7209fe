/*
 * Keeps one engine per thread and implements its node lookup, creation, batch depth and teardown.
 * Runtime installs the engine in a thread-local pointer, and the free functions reach it through
 * engine(), which stops the program when none is installed. Handles are checked by row and
 * generation in find(), and resolve() adds the kind check.
 */
#include "framework/reactive/runtime.h"

#include "framework/core/engine_thread.h"
#include "framework/core/fatal.h"
#include "framework/reactive/engine.h"
#include "framework/reactive/thread_slot.h"

#include <atomic>
#include <string>

namespace framework::reactive {

namespace detail {

namespace {
// constinit lets other translation units reach it without a TLS wrapper call.
constinit thread_local Engine* t_engine = nullptr;
}  // namespace

Engine& engine() {
    Engine* current = t_engine;
    if (!current)
        core::fatal(core::NO_RUNTIME_MESSAGE);
    return *current;
}

Engine* try_engine() {
    return t_engine;
}

std::string describe(const Node& node) {
    const char* kind = "node";
    switch (node.kind) {
        case NodeKind::Owner:
            kind = "owner";
            break;
        case NodeKind::Signal:
            kind = "signal";
            break;
        case NodeKind::Memo:
            kind = "memo";
            break;
        case NodeKind::Effect:
            kind = "effect";
            break;
        case NodeKind::Cell:
            kind = "cell";
            break;
        case NodeKind::Free:
            break;
    }
    return std::string(kind) + " created at " + node.where.file_name() + ":" + std::to_string(node.where.line());
}

Engine::Engine() {
    m_root = create(NodeKind::Owner, nullptr, std::source_location::current());
    m_owner = m_root;
}

Engine::~Engine() = default;

void Engine::teardown() {
    // Clean-ups may run from here on, so the current owner and observer are reset to a known state
    // first.
    m_owner = m_root;
    m_observer = NO_ROW;
    dispose(m_root);
    // Slots go after the tree, newest first, so clean-ups could still read them.
    while (!m_slots.empty()) {
        // Moved out and popped before destruction, so a slot's destructor can use the slot list;
        // the loop also picks up slots made meanwhile.
        auto last = std::move(m_slots.back());
        m_slots.pop_back();
        last.reset();
    }
    m_memo_queue.clear();
    m_effect_queue.clear();
}

Node* Engine::find(NodeId id) {
    // A default NodeId has row UINT32_MAX and fails here.
    if (id.row >= m_nodes.size())
        return nullptr;
    Node& node = m_nodes[id.row];
    // Disposal raises the generation at once: a handle holding 1 misses a node now at 2, even
    // while that node's row is still held by a run or borrow.
    if (node.generation != id.generation || node.kind == NodeKind::Free)
        return nullptr;
    return &node;
}

Node& Engine::resolve(NodeId id, NodeKind kind) {
    Node* node = find(id);
    // A handle can only be built for its own kind; a mismatch means a stale row reused by another kind,
    // which the generation already rules out, so both cases are the disposed-handle stop.
    if (!node || node->kind != kind)
        core::fatal(DISPOSED_MESSAGE);
    return *node;
}

std::uint32_t Engine::create(NodeKind kind, std::unique_ptr<Box> box, const std::source_location& where) {
    const std::uint32_t row = m_nodes.allocate();
    Node& node = m_nodes[row];
    node.kind = kind;
    node.state = NodeState::Clean;
    node.box = std::move(box);
    node.where = where;
    node.seq = m_next_seq++;
    if (m_owner != NO_ROW)
        attach_child(m_owner, row);
    return row;
}

void Engine::close_batch() {
    // Only the outermost close flushes: going from 2 to 1 does nothing, from 1 to 0 runs the
    // flush.
    if (--m_depth == 0)
        flush();
}

// Held by dispose() until the row is released, so writes made in clean-ups do not flush halfway
// through a disposal.
DepthGuard::DepthGuard(Engine& engine) : m_engine(engine), m_exceptions(std::uncaught_exceptions()) {
    m_engine.open_batch();
}

DepthGuard::~DepthGuard() noexcept(false) {
    if (std::uncaught_exceptions() == m_exceptions)
        m_engine.close_batch();
    else
        m_engine.drop_batch();
}

std::uint32_t next_slot_id() {
    static std::atomic<std::uint32_t> next{0};
    // Relaxed order is enough, since ids only need to be unique across threads.
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<SlotBase>& slot_storage(std::uint32_t id) {
    auto& slots = engine().slots();
    if (slots.size() <= id)
        slots.resize(id + 1);
    return slots[id];
}

}  // namespace detail

Runtime::Runtime() {
    if (detail::t_engine)
        core::fatal("a reactive runtime is already installed on this thread");
    m_engine = std::make_unique<detail::Engine>();
    detail::t_engine = m_engine.get();
    core::mark_engine_thread(true);
}

Runtime::~Runtime() {
    // Must come before the pointer is cleared: clean-ups and destructors call engine(), which
    // would stop the program on null.
    m_engine->teardown();
    detail::t_engine = nullptr;
    core::mark_engine_thread(false);
}

bool Runtime::is_installed() {
    return detail::t_engine != nullptr;
}

Counters counters() {
    return detail::engine().counters();
}

void reset_counters() {
    detail::engine().counters() = {};
}

std::size_t live_node_count() {
    return detail::engine().live_nodes();
}

}  // namespace framework::reactive
