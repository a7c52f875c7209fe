#pragma once
// The shader views' GL thread: the one thread that owns their OpenGL context (GlRenderer lives per
// thread), so a slow render (a software rasteriser draws a busy program in tens of milliseconds) never
// holds the engine thread. Compiling and the start-up probe wait for their answer (once per program);
// renders are queued and answer on the engine thread. Made on first use, never at start; it lives as long
// as the process (no context is torn down while the program exits).
// Any thread may queue; jobs run on the GL thread in order.

#include "framework/ui/canvas/gl_renderer.h"

#include <functional>
#include <future>
#include <type_traits>

namespace framework::ui::canvas {

// Queues a job; it gets the GL thread's renderer, or null when no context could be made there.
void post_to_gl_thread(std::move_only_function<void(GlRenderer*)> job);

// Runs a job on the GL thread and waits for its answer.
template <class F>
auto run_on_gl_thread(F job) -> std::invoke_result_t<F&, GlRenderer*> {
    using Answer = std::invoke_result_t<F&, GlRenderer*>;
    std::promise<Answer> promise;
    std::future<Answer> answer = promise.get_future();
    post_to_gl_thread([&promise, &job](GlRenderer* gl) { promise.set_value(job(gl)); });
    return answer.get();
}

}  // namespace framework::ui::canvas
