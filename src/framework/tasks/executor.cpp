// The executor: task records, the ready queue, the timer queue and the turn that runs them.
//
// One turn (run_once()):
//  1. run the timers whose deadline has come, oldest deadline first (they mostly schedule tasks);
//  2. run the work posted from other threads (blocking results, events);
//  3. resume the tasks that were ready when the step began; tasks made ready meanwhile (yield_now)
//     wait for the next turn, so one task cannot starve the event loop.
// Real mode runs one turn per Qt queued call or timer expiry; a manual clock runs turns until idle.

#include "framework/tasks/executor.h"

#include "framework/core/engine_thread.h"
#include "framework/core/fatal.h"
#include "framework/reactive/node_id.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor_state.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <climits>
#include <exception>
#include <mutex>
#include <string>

namespace framework::tasks {

namespace detail {

namespace {

// Null on a thread without an executor. start() sets it, and shutdown() clears it as its last
// step, because the destructors it runs may still call state() or try_state().
constinit thread_local State* t_state = nullptr;

// The engine's inbox, for post_to_engine() from any thread.
std::mutex g_inbox_mutex;
// Doubles as the one-per-process mark: start() stops the program when it is already set.
std::shared_ptr<Inbox> g_inbox;

// An exception_ptr can only be read by rethrowing it. The pointer must not be null; resume() tests
// it before calling.
std::string exception_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

State& state() {
    if (!t_state)
        core::fatal(NO_EXECUTOR_MESSAGE);
    return *t_state;
}

State* try_state() {
    return t_state;
}

State::State(Clock& clock) : m_clock(clock), m_manual(clock.is_manual()) {}

State::~State() = default;

void State::start() {
    if (!reactive::Runtime::is_installed())
        core::fatal(core::NO_RUNTIME_MESSAGE);
    if (t_state)
        core::fatal("an executor is already installed on this thread");
    {
        // The test and the assignment share one lock, so two threads starting together cannot both
        // find the slot empty.
        std::lock_guard lock(g_inbox_mutex);
        if (g_inbox)
            core::fatal("an executor is already installed on another thread");
        g_inbox = m_inbox;
    }
    t_state = this;
    if (!m_manual) {
        // The receiver of all queued turns. Deleting it discards the calls still queued for it, so
        // none of them runs later with a dangling `this`.
        m_pump = std::make_unique<QObject>();
        m_timer = new QTimer(m_pump.get());
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_pump.get(), [this] {
            m_armed.reset();
            on_turn();
        });
        QObject* pump = m_pump.get();
        // Runs on whichever thread posts, so it only queues a call to the engine thread and leaves
        // m_turn_requested alone. A surplus turn finds nothing to do.
        m_inbox->set_wake([this, pump] {
            QMetaObject::invokeMethod(
                pump, [this] { on_turn(); }, Qt::QueuedConnection);
        });
    }
}

void State::shutdown() {
    // 1. Tasks, whose frames may still use the runtime, timers and the inbox.
    for (bool any = true; any;) {
        // Destroying a frame runs destructors that may spawn again, even into a slot this pass has
        // already gone by. The sweep therefore repeats until a whole pass finds no live record.
        any = false;
        for (std::uint32_t index = 0; index < m_records.size(); ++index) {
            if (m_records[index].alive) {
                any = true;
                destroy({index, m_records[index].generation});
            }
        }
    }
    m_by_owner.clear();
    m_ready.clear();
    // 2. Timers and posted work that will never run, dropped here on the engine thread.
    auto timers = std::move(m_timers);
    // The callbacks die in a local map, so a destructor among them that calls remove_timer() works
    // on m_timers and not on the map being cleared.
    timers.clear();
    {
        std::lock_guard lock(g_inbox_mutex);
        if (g_inbox == m_inbox)
            g_inbox.reset();
    }
    auto dropped = m_inbox->close();
    dropped.clear();
    // 3. Running jobs finish; their results go to the closed inbox and are dropped.
    m_pool.reset();
    // The QTimer is a child of m_pump and is deleted with it. With the pointer already null,
    // rearm() returns early.
    m_timer = nullptr;
    m_pump.reset();
    t_state = nullptr;
}

// Turns a reference into its record, or null once the task is gone. If slot 3 held generation 1
// and was destroyed, it now has generation 2, so {3, 1} no longer matches even when a new task
// lives there.
TaskRecord* State::find(TaskRef task) {
    if (task.index >= m_records.size())
        return nullptr;
    TaskRecord& record = m_records[task.index];
    return record.alive && record.generation == task.generation ? &record : nullptr;
}

bool State::is_alive(TaskRef task) const {
    return const_cast<State*>(this)->find(task) != nullptr;
}

// The owner must be alive, or the program stops. The record takes over the frame and `keep`; the
// frame is only queued here, so its first resume comes from a turn and not from inside this call.
TaskRef State::spawn(std::coroutine_handle<> frame, PromiseBase* promise, reactive::Owner owner,
                     std::unique_ptr<Keepalive> keep) {
    if (!owner.is_alive())
        core::fatal(reactive::DISPOSED_MESSAGE);
    std::uint32_t index;
    if (!m_free_records.empty()) {
        index = m_free_records.back();
        m_free_records.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_records.size());
        m_records.emplace_back();
    }
    TaskRecord& record = m_records[index];
    record.alive = true;
    record.frame = frame;
    record.promise = promise;
    record.keep = std::move(keep);
    record.owner = owner;
    const TaskRef task{index, record.generation};
    promise->top = task;
    promise->is_top = true;
    ++m_live;

    // destroy() empties an owner's set but leaves its entry in the map, so a later spawn under
    // that owner finds `first` false and does not register a second canceller.
    auto [entry, first] = m_by_owner.try_emplace(owner.id());
    entry->second.insert(index);
    if (first) {
        // An owner may outlive the executor; the weak pointer then fails to lock and the canceller
        // does nothing.
        owner.add_canceller([weak = weak_from_this(), key = owner.id()] {
            if (auto self = weak.lock())
                self->cancel_owner(key);
        });
    }
    schedule(task, frame);
    return task;
}

// The entry is not checked here. If the task dies before its turn, resume() finds no record and
// skips the handle.
void State::schedule(TaskRef task, std::coroutine_handle<> handle) {
    m_ready.push_back({task, handle});
    request_turn();
}

void State::cancel(TaskRef task) {
    TaskRecord* record = find(task);
    if (!record)
        return;
    if (record->running)
        record->cancel_requested = true;
    else
        destroy(task);
}

void State::cancel_owner(reactive::NodeId owner) {
    auto entry = m_by_owner.find(owner);
    if (entry == m_by_owner.end())
        return;
    // The set is moved out and its entry erased before the loop, because destroy() erases from the
    // set it finds in m_by_owner and would otherwise change the one being walked.
    const auto tasks = std::move(entry->second);
    m_by_owner.erase(entry);
    for (const std::uint32_t index : tasks) {
        if (m_records[index].alive)
            cancel({index, m_records[index].generation});
    }
}

// Only marks the record: the coroutine is still executing at this point, and resume() destroys the
// frame once control has come back.
void State::finished(TaskRef task) {
    if (TaskRecord* record = find(task))
        record->finished = true;
}

void State::destroy(TaskRef task) {
    TaskRecord& record = m_records[task.index];
    // Frame and `keep` move to locals and all bookkeeping ends before any destructor runs. Those
    // destructors may cancel or spawn tasks, and a spawn may reuse this very slot, so `record`
    // must not be touched after the frame is destroyed.
    auto frame = std::exchange(record.frame, {});
    auto keep = std::move(record.keep);
    if (auto entry = m_by_owner.find(record.owner.id()); entry != m_by_owner.end())
        entry->second.erase(task.index);
    record.alive = record.running = record.finished = record.cancel_requested = false;
    record.promise = nullptr;
    record.owner = {};
    ++record.generation;
    m_free_records.push_back(task.index);
    --m_live;
    // The destructors of the suspended state run here, then those of the callable that made it.
    if (frame)
        frame.destroy();
    // A lambda coroutine reads its captures through the lambda object, so the callable has to
    // outlive the frame.
    keep.reset();
}

void State::resume(const Ready& entry) {
    TaskRecord* record = find(entry.task);
    if (!record)
        return;
    const TaskRef saved = m_current;
    m_current = entry.task;
    record->running = true;
    reactive::with_owner(record->owner, [&] { entry.handle.resume(); });
    record->running = false;
    m_current = saved;
    // Tested before cancel_requested, so a task that was cancelled while running but ended with an
    // exception still stops the program. The promise lies inside the frame, hence the error is
    // read before destroy().
    if (record->finished) {
        if (record->promise->error)
            core::fatal("a local task ended with an exception: " + exception_text(record->promise->error));
        destroy(entry.task);
    } else if (record->cancel_requested) {
        destroy(entry.task);
    }
}

TimerId State::add_timer(Instant deadline, std::move_only_function<void()> callback) {
    // The sequence number keeps keys unique and breaks ties: of two timers for the same instant
    // with numbers 4 and 5, number 4 runs first.
    const TimerId id{deadline, m_next_timer++};
    m_timers.emplace(TimerKey{deadline, id.seq}, std::move(callback));
    rearm();
    return id;
}

// The Qt timer is left armed. If it expires for a removed entry, the turn finds nothing due and
// on_turn() arms the next deadline.
bool State::remove_timer(TimerId id) {
    return m_timers.erase(TimerKey{id.deadline, id.seq}) > 0;
}

std::optional<Instant> State::next_deadline() const {
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

bool State::run_due_timers() {
    bool ran = false;
    // Read once for the whole loop. A callback that adds a timer due at or before this instant has
    // it run in the same loop; a later one waits for another turn.
    const Instant now = m_clock.now();
    while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
        // Taken out and erased before the call, so the callback may add or remove timers freely,
        // and cancelling itself returns false.
        auto callback = std::move(m_timers.begin()->second);
        m_timers.erase(m_timers.begin());
        callback();
        ran = true;
    }
    return ran;
}

bool State::drain_inbox() {
    auto items = m_inbox->take_all();
    for (auto& item : items)
        item();
    return !items.empty();
}

bool State::run_ready() {
    const std::size_t count = m_ready.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Ready entry = m_ready.front();
        m_ready.pop_front();
        resume(entry);
    }
    // Also true when every entry was stale, which merely costs run_until_idle() one more turn.
    return count > 0;
}

bool State::run_once() {
    // Three separate variables, because calls joined with || would skip the later steps as soon as
    // one had work.
    const bool timers = run_due_timers();
    const bool posted = drain_inbox();
    const bool tasks = run_ready();
    check_invariants();
    return timers || posted || tasks;
}

// Runs between turns, when no task may be running; a turn started from inside a task would fail
// the assertion in a debug build.
void State::check_invariants() const {
#ifndef NDEBUG
    std::size_t live = 0;
    for (std::uint32_t index = 0; index < m_records.size(); ++index) {
        const TaskRecord& record = m_records[index];
        if (!record.alive)
            continue;
        ++live;
        assert(!record.running && record.frame);
        const auto entry = m_by_owner.find(record.owner.id());
        assert(entry != m_by_owner.end() && entry->second.contains(index));
    }
    assert(live == m_live);
#endif
}

void State::run_until_idle() {
    for (std::uint32_t turn = 0;; ++turn) {
        // Turns spent waiting for blocking jobs count towards this limit too.
        if (turn == MAX_IDLE_TURNS)
            core::fatal("the engine thread never became idle: a task or timer keeps waking itself");
        if (run_once())
            continue;
        if (m_inbox->has_running_jobs()) {
            m_inbox->wait_for_work();
            continue;
        }
        break;
    }
    rearm();
}

void State::on_turn() {
    // Cleared before the turn, so that work scheduled during it can queue the next one.
    m_turn_requested = false;
    run_once();
    if (!m_ready.empty() || m_inbox->has_items())
        request_turn();
    rearm();
}

// Any number of requests before the next turn share one queued call. A manual clock queues none,
// and neither does a state whose pump is not yet made or already gone.
void State::request_turn() {
    if (m_manual || m_turn_requested || !m_pump)
        return;
    m_turn_requested = true;
    QMetaObject::invokeMethod(
        m_pump.get(), [this] { on_turn(); }, Qt::QueuedConnection);
}

void State::rearm() {
    if (m_manual || !m_timer)
        return;
    if (m_timers.empty()) {
        m_timer->stop();
        m_armed.reset();
        return;
    }
    const Instant next = m_timers.begin()->first.first;
    if (m_armed == next && m_timer->isActive())
        return;
    m_armed = next;
    const auto wait = next - m_clock.now();
    // Round up: a timer that fires a little early finds nothing due and costs one more wake-up.
    const auto ms = wait.count() <= 0 ? 0 : (wait.count() + 999'999) / 1'000'000;
    // A wait of 1'200'000 ns becomes 2 ms. Waits beyond INT_MAX ms, about 24.8 days, are cut to
    // it; that early expiry runs nothing, and on_turn() arms the remainder.
    m_timer->start(static_cast<int>(std::min<std::int64_t>(ms, INT_MAX)));
}

ThreadPool& State::pool() {
    if (!m_pool)
        m_pool = std::make_unique<ThreadPool>(ThreadPool::default_size());
    return *m_pool;
}

TaskRef current_task() {
    State& s = state();
    // resume() sets the current task only while a handle runs, so a default TaskRef here means the
    // call came from outside any task.
    if (s.current() == TaskRef{})
        core::fatal("a task awaits only inside a local task");
    return s.current();
}

void schedule(TaskRef task, std::coroutine_handle<> handle) {
    state().schedule(task, handle);
}

TimerId add_timer(Instant deadline, std::move_only_function<void()> callback) {
    return state().add_timer(deadline, std::move(callback));
}

bool remove_timer(TimerId id) {
    // Without an executor this returns false, whereas the public cancel_call() stops the program.
    State* s = try_state();
    return s && s->remove_timer(id);
}

void task_finished(TaskRef task) noexcept {
    if (State* s = try_state())
        s->finished(task);
}

}  // namespace detail

namespace {
constinit thread_local Executor* t_executor = nullptr;
}  // namespace

// The state must be held by a shared_ptr, since spawn() gives owners a weak_from_this().
Executor::Executor(Clock& clock) : m_state(std::make_shared<detail::State>(clock)) {
    m_state->start();
    t_executor = this;
}

Executor::~Executor() {
    m_state->shutdown();
    t_executor = nullptr;
}

Executor& Executor::current() {
    Executor* executor = try_current();
    if (!executor)
        core::fatal(NO_EXECUTOR_MESSAGE);
    return *executor;
}

Executor* Executor::try_current() {
    // t_state decides, so code run by shutdown() still gets the executor.
    return detail::try_state() ? t_executor : nullptr;
}

Clock& Executor::clock() const {
    return m_state->clock();
}

TimerId Executor::call_at(Instant deadline, std::move_only_function<void()> callback) {
    return m_state->add_timer(deadline, std::move(callback));
}

bool Executor::cancel_call(TimerId id) {
    return m_state->remove_timer(id);
}

std::optional<Instant> Executor::next_deadline() const {
    return m_state->next_deadline();
}

void Executor::run_until_idle() {
    m_state->run_until_idle();
}

std::size_t Executor::live_task_count() const {
    return m_state->live_tasks();
}

TimerId call_at(Instant deadline, std::move_only_function<void()> callback) {
    return detail::state().add_timer(deadline, std::move(callback));
}

bool cancel_call(TimerId id) {
    return detail::state().remove_timer(id);
}

bool post_to_engine(std::move_only_function<void()> work) {
    std::shared_ptr<detail::Inbox> inbox;
    {
        std::lock_guard lock(detail::g_inbox_mutex);
        // The copy keeps the inbox alive if the executor goes away meanwhile, and lets post() run
        // without the global lock.
        inbox = detail::g_inbox;
    }
    return inbox && inbox->post(std::move(work));
}

Clock& clock() {
    return detail::state().clock();
}

}  // namespace framework::tasks
