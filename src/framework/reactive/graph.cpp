// The update algorithm: tracking reads, marking readers after a write, and bringing nodes up to date.
//
// Steps of one update (a write outside a batch, or the close of the outermost batch):
//  1. notify(): the written node's readers become dirty; nodes further down become check. Each marked
//     memo or effect is queued once.
//  2. flush(): pop the oldest queued memo (memos before effects, so derived values settle first) and
//     update_if_necessary() it; then the oldest effect. Writes made meanwhile queue more nodes; repeat
//     until both queues are empty.
//  3. update_if_necessary(): a check node brings its memo sources up to date in reading order; one that
//     changed makes it dirty. A dirty node runs (evaluate()); a check node whose sources all kept their
//     values becomes clean without running. This is why a memo read through two paths runs once and an
//     effect behind an unchanged memo does not run.

#include "framework/core/fatal.h"
#include "framework/reactive/engine.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace framework::reactive::detail {

namespace {

bool later(const QueueEntry& a, const QueueEntry& b) {
    return a.seq > b.seq;
}

// Restores the owner and observer after a body, also when it throws.
class BodyScope {
public:
    BodyScope(Engine& engine, std::uint32_t row)
        : m_engine(engine), m_owner(engine.owner()), m_observer(engine.observer()) {
        engine.set_owner(row);
        engine.set_observer(row);
    }
    ~BodyScope() {
        m_engine.set_owner(m_owner);
        m_engine.set_observer(m_observer);
    }
    BodyScope(const BodyScope&) = delete;
    BodyScope& operator=(const BodyScope&) = delete;

private:
    Engine& m_engine;
    std::uint32_t m_owner;
    std::uint32_t m_observer;
};

class RunningScope {
public:
    RunningScope(Engine& engine, std::uint32_t row) : m_engine(engine), m_row(row) { engine.node(row).running = true; }
    ~RunningScope() {
        m_engine.node(m_row).running = false;
        m_engine.unpin(m_row);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Engine& m_engine;
    std::uint32_t m_row;
};

class FlushingScope {
public:
    explicit FlushingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlushingScope() { m_flag = false; }
    FlushingScope(const FlushingScope&) = delete;
    FlushingScope& operator=(const FlushingScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void Engine::link(std::uint32_t observer, std::uint32_t source) {
    Node& o = m_nodes[observer];
    Node& s = m_nodes[source];
    o.sources.push_back({source, static_cast<std::uint32_t>(s.observers.size())});
    s.observers.push_back({observer, static_cast<std::uint32_t>(o.sources.size() - 1)});
}

void Engine::unlink_source(std::uint32_t observer, std::uint32_t index) {
    const Edge edge = m_nodes[observer].sources[index];
    if (edge.row == NO_ROW)
        return;
    auto& list = m_nodes[edge.row].observers;
    const auto last = static_cast<std::uint32_t>(list.size() - 1);
    if (edge.back != last) {
        const Edge moved = list[last];
        list[edge.back] = moved;
        m_nodes[moved.row].sources[moved.back].back = edge.back;
    }
    list.pop_back();
}

void Engine::truncate_sources(std::uint32_t observer, std::uint32_t from) {
    auto& sources = m_nodes[observer].sources;
    for (auto i = static_cast<std::uint32_t>(sources.size()); i > from; --i)
        unlink_source(observer, i - 1);
    m_nodes[observer].sources.resize(from);
}

void Engine::track(std::uint32_t source) {
    if (m_observer == NO_ROW || m_observer == source)
        return;
    Node& o = m_nodes[m_observer];
    if (o.disposed)
        return;
    Node& s = m_nodes[source];
    if (s.read_epoch == o.run_epoch)
        return;
    s.read_epoch = o.run_epoch;
    // Most runs read the same nodes in the same order as the last one: keep those edges as they are.
    if (o.read_index < o.sources.size()) {
        if (o.sources[o.read_index].row == source) {
            ++o.read_index;
            return;
        }
        truncate_sources(m_observer, o.read_index);
    }
    link(m_observer, source);
    ++o.read_index;
}

void Engine::enqueue(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (node.queued)
        return;
    node.queued = true;
    auto& queue = node.kind == NodeKind::Effect ? m_effect_queue : m_memo_queue;
    queue.push_back({node.seq, row, node.generation});
    std::push_heap(queue.begin(), queue.end(), later);
}

void Engine::notify(std::uint32_t row) {
    auto& observers = m_nodes[row].observers;
    for (std::size_t i = 0; i < observers.size(); ++i) {
        const std::uint32_t reader = observers[i].row;
        Node& o = m_nodes[reader];
        if (o.state == NodeState::Dirty)
            continue;
        const bool was_clean = o.state == NodeState::Clean;
        o.state = NodeState::Dirty;
        enqueue(reader);
        if (was_clean)
            mark_check_below(reader);
    }
}

void Engine::mark_check_below(std::uint32_t row) {
    // No user code runs here, so one scratch stack serves every call.
    m_mark_stack.push_back(row);
    while (!m_mark_stack.empty()) {
        const std::uint32_t current = m_mark_stack.back();
        m_mark_stack.pop_back();
        for (const Edge& edge : m_nodes[current].observers) {
            Node& o = m_nodes[edge.row];
            if (o.state != NodeState::Clean)
                continue;
            o.state = NodeState::Check;
            enqueue(edge.row);
            m_mark_stack.push_back(edge.row);
        }
    }
}

void Engine::flush() {
    if (m_flushing || m_depth > 0)
        return;
    {
        FlushingScope flushing(m_flushing);
        run_queues();
    }
#ifndef NDEBUG
    if (m_depth == 0)
        check_invariants();
#endif
}

void Engine::run_queues() {
    ++m_update_id;
    for (;;) {
        auto& queue = !m_memo_queue.empty() ? m_memo_queue : m_effect_queue;
        if (queue.empty())
            break;
        std::pop_heap(queue.begin(), queue.end(), later);
        const QueueEntry entry = queue.back();
        queue.pop_back();
        Node& node = m_nodes[entry.row];
        if (node.generation != entry.generation || node.kind == NodeKind::Free)
            continue;
        node.queued = false;
        update_if_necessary(entry.row);
    }
}

void Engine::update_if_necessary(std::uint32_t row) {
    Node& node = m_nodes[row];
    // A node already on the stack keeps its current value: a memo read (directly or not) by itself.
    if (node.state == NodeState::Clean || node.running || node.disposed)
        return;
    if (node.state == NodeState::Check) {
        for (std::size_t i = 0; i < node.sources.size(); ++i) {
            const std::uint32_t source = node.sources[i].row;
            if (source == NO_ROW)
                continue;
            if (m_nodes[source].kind == NodeKind::Memo)
                update_if_necessary(source);
            if (node.disposed)
                return;
            if (node.state == NodeState::Dirty)
                break;
        }
    }
    if (node.state == NodeState::Dirty)
        evaluate(row);
    else
        node.state = NodeState::Clean;
}

void Engine::refresh(std::uint32_t row) {
    if (m_nodes[row].state == NodeState::Clean)
        return;
    DepthGuard depth(*this);
    update_if_necessary(row);
}

void Engine::count_run(Node& node) {
    if (!m_flushing)
        return;
    if (node.update_id != m_update_id) {
        node.update_id = m_update_id;
        node.update_runs = 0;
    }
    if (++node.update_runs > MAX_RUNS_PER_UPDATE)
        core::fatal("reactive update did not settle: the " + describe(node) + " ran " +
                    std::to_string(MAX_RUNS_PER_UPDATE) + " times in one update");
}

void Engine::evaluate(std::uint32_t row) {
    Node& node = m_nodes[row];
    if (node.borrows > 0)
        core::fatal(WRITTEN_WHILE_READ_MESSAGE);
    count_run(node);
    DepthGuard depth(*this);
    RunningScope running(*this, row);
    bool changed = false;
    for (std::uint32_t pass = 0;; ++pass) {
        if (pass == MAX_SETTLE_PASSES)
            core::fatal("reactive value did not settle: the " + describe(node) + " woke itself " +
                        std::to_string(MAX_SETTLE_PASSES) + " times in a row");
        clear_owned(row);
        node.state = NodeState::Clean;
        node.run_epoch = m_next_epoch++;
        node.read_index = 0;
        ++node.runs;
        ++(node.kind == NodeKind::Memo ? m_counters.memo_runs : m_counters.effect_runs);
        {
            BodyScope body(*this, row);
            changed |= static_cast<ComputeBox&>(*node.box).compute();
        }
        if (node.disposed)
            return;
        truncate_sources(row, node.read_index);
        // A write during the body to something it read made it dirty again: run once more now, so the
        // next run sees the value it wrote (and, when settled, writes nothing).
        if (node.state != NodeState::Dirty)
            break;
    }
    if (changed && node.kind == NodeKind::Memo) {
        for (const Edge& edge : node.observers) {
            Node& reader = m_nodes[edge.row];
            if (reader.state == NodeState::Check)
                reader.state = NodeState::Dirty;
        }
    }
}

void Engine::check_invariants() {
#ifndef NDEBUG
    if (m_depth == 0 && !m_flushing)
        assert(m_memo_queue.empty() && m_effect_queue.empty());
    for (std::uint32_t row = 0; row < m_nodes.size(); ++row) {
        Node& node = m_nodes[row];
        if (node.kind == NodeKind::Free)
            continue;
        for (std::uint32_t i = 0; i < node.sources.size(); ++i) {
            const Edge edge = node.sources[i];
            if (edge.row == NO_ROW)
                continue;
            const Edge other = m_nodes[edge.row].observers[edge.back];
            assert(other.row == row && other.back == i);
        }
        if (m_depth == 0 && !m_flushing) {
            assert(node.state == NodeState::Clean || !node.is_computation() || node.disposed);
            assert(!node.queued);
        }
    }
#endif
}

}  // namespace framework::reactive::detail
