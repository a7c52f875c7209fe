#pragma once
// Runtime: installs the reactive runtime on the calling thread, which becomes the engine thread.
// Every node (signal, memo, effect, owner, cell, slot) lives in the runtime of the thread that made it;
// using one on a thread without a runtime stops with core::NO_RUNTIME_MESSAGE. Destroying the runtime
// disposes the root owner (every node), then releases the per-thread slots.
// Engine thread only: create it first on that thread and destroy it last.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace framework::reactive {

namespace detail {
class Engine;
}  // namespace detail

class Runtime {
public:
    // Marks the thread as the engine thread (core::mark_engine_thread). One runtime per thread.
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static bool is_installed();

private:
    std::unique_ptr<detail::Engine> m_engine;
};

// Test and harness counters: bodies run and changed writes since the runtime started (or the last reset).
struct Counters {
    std::uint64_t effect_runs = 0;
    std::uint64_t memo_runs = 0;
    std::uint64_t signal_writes = 0;  // writes that changed a value (equal writes are not counted)
};

Counters counters();
void reset_counters();

// Nodes alive in this thread's runtime (the root owner included): lets tests prove that disposal frees.
std::size_t live_node_count();

}  // namespace framework::reactive
