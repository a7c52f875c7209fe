#pragma once
// State: the inside of an Executor: task records, the ready queue, the timer queue, the inbox, the
// blocking pool and, in real mode, the Qt objects that wake the engine thread.
//
// Invariants:
//  1. A record is alive from spawn until its frame is destroyed (end or cancel); its generation is
//     raised then, so ready entries, wakers and handles for it are ignored afterwards.
//  2. A live record's index is in the set of its owner's tasks; each owner with such a set has one
//     canceller registered on it, which cancels the set and removes it.
//  3. A frame is resumed only from resume(), on the engine thread, under its task's reactive owner, with
//     running set; cancel() of a running task only marks it and the frame is destroyed when resume()
//     returns.
//  4. Only the engine thread touches anything but the inbox.
// Engine thread only; owned by Executor (cancellers hold it weakly).

#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/inbox.h"
#include "framework/tasks/task.h"
#include "framework/tasks/thread_pool.h"

#include <coroutine>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QObject;
class QTimer;

namespace framework::tasks::detail {

struct TaskRecord {
    std::uint32_t generation = 1;
    bool alive = false;
    bool running = false;
    bool finished = false;
    bool cancel_requested = false;
    std::coroutine_handle<> frame;
    PromiseBase* promise = nullptr;
    std::unique_ptr<Keepalive> keep;
    reactive::Owner owner;
};

class State : public std::enable_shared_from_this<State> {
public:
    // A task that wakes itself forever would keep run_until_idle() busy: stop after this many turns.
    static constexpr std::uint32_t MAX_IDLE_TURNS = 100'000;

    explicit State(Clock& clock);
    ~State();

    void start();     // after construction: Qt objects, global inbox
    void shutdown();  // before destruction: cancels everything

    Clock& clock() const { return m_clock; }

    TaskRef spawn(std::coroutine_handle<> frame, PromiseBase* promise, reactive::Owner owner,
                  std::unique_ptr<Keepalive> keep);
    void schedule(TaskRef task, std::coroutine_handle<> handle);
    void cancel(TaskRef task);
    bool is_alive(TaskRef task) const;
    void finished(TaskRef task);
    TaskRef current() const { return m_current; }

    TimerId add_timer(Instant deadline, std::move_only_function<void()> callback);
    bool remove_timer(TimerId id);
    std::optional<Instant> next_deadline() const;

    void run_until_idle();
    std::size_t live_tasks() const { return m_live; }

    const std::shared_ptr<Inbox>& inbox() const { return m_inbox; }
    ThreadPool& pool();

private:
    struct Ready {
        TaskRef task;
        std::coroutine_handle<> handle;
    };
    using TimerKey = std::pair<Instant, std::uint64_t>;

    TaskRecord* find(TaskRef task);
    void resume(const Ready& entry);
    void destroy(TaskRef task);
    void cancel_owner(reactive::NodeId owner);
    bool run_once();
    bool run_due_timers();
    bool drain_inbox();
    bool run_ready();
    void on_turn();
    void request_turn();
    void rearm();
    void check_invariants() const;

    Clock& m_clock;
    bool m_manual;
    std::deque<TaskRecord> m_records;  // a deque: records stay put while frames spawn more
    std::vector<std::uint32_t> m_free_records;
    std::size_t m_live = 0;
    std::deque<Ready> m_ready;
    std::map<TimerKey, std::move_only_function<void()>> m_timers;
    std::uint64_t m_next_timer = 1;
    std::unordered_map<reactive::NodeId, std::unordered_set<std::uint32_t>> m_by_owner;
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    std::unique_ptr<ThreadPool> m_pool;
    std::unique_ptr<QObject> m_pump;
    QTimer* m_timer = nullptr;
    std::optional<Instant> m_armed;
    bool m_turn_requested = false;
    TaskRef m_current;
};

State& state();  // this thread's executor state, or the stop
State* try_state();

}  // namespace framework::tasks::detail
