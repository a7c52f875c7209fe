// The ownership tree: attaching nodes to their owner, disposal in its fixed order, clean-ups,
// cancellers and contexts.
//
// Disposal of a node, in order (dispose() and clear_owned()):
//  1. its generation is raised, so every handle to it goes stale at once;
//  2. its child owners and effects are disposed, newest first;
//  3. its cancellers run (local tasks stop), then its clean-ups, newest first;
//  4. its remaining children (signals, memos, cells) are freed, newest first; steps 2-4 repeat while a
//     clean-up made something new;
//  5. its graph edges are removed and it leaves its parent's child list;
//  6. its row is freed, unless its body is still running or a with() borrows it: then unpin() frees it
//     when that ends.
// An effect or memo about to run again goes through steps 2-4 only.

#include "framework/reactive/owner.h"

#include "framework/core/fatal.h"
#include "framework/reactive/context.h"
#include "framework/reactive/engine.h"

#include <vector>

namespace framework::reactive {

namespace detail {

void Engine::attach_child(std::uint32_t parent, std::uint32_t child) {
    Node& p = m_nodes[parent];
    Node& c = m_nodes[child];
    c.parent = parent;
    c.prev_sibling = p.last_child;
    c.next_sibling = NO_ROW;
    if (p.last_child != NO_ROW)
        m_nodes[p.last_child].next_sibling = child;
    else
        p.first_child = child;
    p.last_child = child;
    if (c.is_behaviour())
        ++p.behaviour_children;
}

void Engine::detach_from_parent(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (node.parent == NO_ROW)
        return;
    Node& parent = m_nodes[node.parent];
    if (node.prev_sibling != NO_ROW)
        m_nodes[node.prev_sibling].next_sibling = node.next_sibling;
    else
        parent.first_child = node.next_sibling;
    if (node.next_sibling != NO_ROW)
        m_nodes[node.next_sibling].prev_sibling = node.prev_sibling;
    else
        parent.last_child = node.prev_sibling;
    if (node.is_behaviour())
        --parent.behaviour_children;
    node.parent = node.prev_sibling = node.next_sibling = NO_ROW;
}

bool Engine::dispose_children(std::uint32_t row, bool behaviour) {
    if (behaviour && m_nodes[row].behaviour_children == 0)
        return false;
    // A snapshot: a child's clean-ups may add or remove siblings.
    std::vector<NodeId> children;
    for (std::uint32_t child = m_nodes[row].last_child; child != NO_ROW; child = m_nodes[child].prev_sibling) {
        if (m_nodes[child].is_behaviour() == behaviour)
            children.push_back(id_of(child));
    }
    for (const NodeId& child : children) {
        if (find(child))
            dispose(child.row);
    }
    return !children.empty();
}

void Engine::clear_owned(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (node.first_child == NO_ROW && (!node.owned || !node.owned->has_callbacks()) &&
        (!node.owned || node.owned->contexts.empty()))
        return;
    // Clean-ups run untracked, under the parent: what they make outlives the node being cleared.
    const std::uint32_t saved_owner = m_owner;
    const std::uint32_t saved_observer = m_observer;
    m_owner = node.parent != NO_ROW ? node.parent : row;
    m_observer = NO_ROW;
    struct Restore {
        Engine& engine;
        std::uint32_t owner;
        std::uint32_t observer;
        ~Restore() {
            engine.set_owner(owner);
            engine.set_observer(observer);
        }
    } restore{*this, saved_owner, saved_observer};

    for (;;) {
        if (dispose_children(row, true))
            continue;
        if (node.owned && !node.owned->cancellers.empty()) {
            auto cancel = std::move(node.owned->cancellers.back());
            node.owned->cancellers.pop_back();
            cancel();
            continue;
        }
        if (node.owned && !node.owned->cleanups.empty()) {
            auto cleanup = std::move(node.owned->cleanups.back());
            node.owned->cleanups.pop_back();
            cleanup();
            continue;
        }
        if (dispose_children(row, false))
            continue;
        break;
    }
    if (node.owned)
        node.owned->contexts.clear();
}

void Engine::dispose(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (node.kind == NodeKind::Free || node.disposed)
        return;
    DepthGuard depth(*this);
    node.disposed = true;
    ++node.generation;
    node.queued = false;
    clear_owned(row);
    truncate_sources(row, 0);
    for (const Edge& edge : node.observers)
        m_nodes[edge.row].sources[edge.back].row = NO_ROW;
    node.observers.clear();
    detach_from_parent(row);
    if (node.running || node.borrows > 0 || node.pins > 0)
        return;
    release(row);
}

void Engine::unpin(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (!node.disposed || node.running || node.borrows > 0 || node.pins > 0 || node.kind == NodeKind::Free)
        return;
    // The rest of the body may have made nodes or clean-ups under it.
    clear_owned(row);
    release(row);
}

void Engine::release(std::uint32_t row) {
    Node& node = m_nodes[row];
    auto box = std::move(node.box);
    auto owned = std::move(node.owned);
    node.kind = NodeKind::Free;
    node.state = NodeState::Clean;
    node.queued = node.running = node.taken = node.disposed = false;
    node.borrows = node.pins = 0;
    node.parent = node.first_child = node.last_child = node.prev_sibling = node.next_sibling = NO_ROW;
    node.behaviour_children = 0;
    node.read_index = node.update_runs = 0;
    node.runs = 0;
    node.sources.clear();
    node.observers.clear();
    m_nodes.release(row);
    // Destructors of captured state run last: they may use the runtime.
    box.reset();
    owned.reset();
}

}  // namespace detail

using detail::engine;
using detail::Engine;
using detail::NO_ROW;

void Owner::dispose() const {
    Engine& e = engine();
    if (!e.find(m_id))
        return;
    if (m_id.row == e.root())
        core::fatal("the root owner lives as long as its runtime");
    e.dispose(m_id.row);
}

bool Owner::is_alive() const {
    return engine().find(m_id) != nullptr;
}

Owner Owner::parent() const {
    Engine& e = engine();
    detail::Node* node = e.find(m_id);
    if (!node)
        core::fatal(DISPOSED_MESSAGE);
    return node->parent == NO_ROW ? Owner() : Owner::from_id(e.id_of(node->parent));
}

void Owner::add_canceller(std::move_only_function<void()> cancel) const {
    detail::Node* node = engine().find(m_id);
    if (!node)
        core::fatal(DISPOSED_MESSAGE);
    node->ensure_owned().cancellers.push_back(std::move(cancel));
}

Owner current_owner() {
    Engine& e = engine();
    return Owner::from_id(e.id_of(e.owner()));
}

Owner root_owner() {
    Engine& e = engine();
    return Owner::from_id(e.id_of(e.root()));
}

Owner create_child_owner(std::source_location where) {
    Engine& e = engine();
    return Owner::from_id(e.id_of(e.create(NodeKind::Owner, nullptr, where)));
}

void on_cleanup(std::move_only_function<void()> cleanup) {
    Engine& e = engine();
    e.node(e.owner()).ensure_owned().cleanups.push_back(std::move(cleanup));
}

namespace detail {

OwnerScope::OwnerScope(NodeId owner) {
    Engine& e = engine();
    Node* node = e.find(owner);
    if (!node)
        core::fatal(DISPOSED_MESSAGE);
    ++node->pins;  // kept alive while current, even if the body disposes it
    m_row = owner.row;
    m_saved_owner = e.owner();
    m_saved_observer = e.observer();
    e.set_owner(owner.row);
    e.set_observer(NO_ROW);
}

OwnerScope::~OwnerScope() {
    Engine& e = engine();
    e.set_owner(m_saved_owner);
    e.set_observer(m_saved_observer);
    --e.node(m_row).pins;
    e.unpin(m_row);
}

void provide(const void* key, std::shared_ptr<void> value) {
    Engine& e = engine();
    auto& contexts = e.node(e.owner()).ensure_owned().contexts;
    for (auto& entry : contexts) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    contexts.emplace_back(key, std::move(value));
}

void* lookup(const void* key) {
    Engine& e = engine();
    for (std::uint32_t row = e.owner(); row != NO_ROW; row = e.node(row).parent) {
        const Node& node = e.node(row);
        if (!node.owned)
            continue;
        for (const auto& entry : node.owned->contexts) {
            if (entry.first == key)
                return entry.second.get();
        }
    }
    return nullptr;
}

}  // namespace detail

}  // namespace framework::reactive
