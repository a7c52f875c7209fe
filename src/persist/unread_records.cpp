#include "persist/unread_records.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace tolvex::persist {

namespace {

namespace tasks = framework::tasks;

// One waiting record. Invariants: a record is in the table from its await until its read answers true or
// its owner ends; `timer` is set exactly while a try is due on `executor`; `is_reading` only during a try.
struct WaitingRecord {
    std::vector<std::string> keys;
    ReadAgain read_again;
    std::chrono::milliseconds wait = FIRST_READ_AGAIN;  // from the last try (or the await) to the next
    std::optional<tasks::TimerId> timer;
    tasks::Executor* executor = nullptr;  // the executor `timer` was set on
    std::optional<tasks::Instant> last_try;
    bool is_reading = false;
};

struct Waiting {
    std::map<std::uint64_t, WaitingRecord> records;
    std::uint64_t next_id = 1;
    // Keys whose last load answered Unavailable: the store holds them, so their refusals are the store's.
    std::set<std::string, std::less<>> unavailable;
};

Waiting& waiting() {
    static Waiting* instance = new Waiting();  // never destroyed: saves may run while the process exits
    return *instance;
}

void cancel_timer(WaitingRecord& record) {
    if (record.timer && record.executor != nullptr && tasks::Executor::try_current() == record.executor)
        (void)record.executor->cancel_call(*record.timer);
    record.timer.reset();
    record.executor = nullptr;
}

void try_record(std::uint64_t id);

// Sets the record's next try at `deadline`, replacing one due later; nothing without an executor.
void schedule(std::uint64_t id, tasks::Instant deadline) {
    auto found = waiting().records.find(id);
    if (found == waiting().records.end())
        return;
    WaitingRecord& record = found->second;
    tasks::Executor* executor = tasks::Executor::try_current();
    if (executor == nullptr)
        return;
    if (record.timer && record.executor == executor && record.timer->deadline <= deadline)
        return;
    cancel_timer(record);
    record.executor = executor;
    record.timer = executor->call_at(deadline, [id] {
        if (auto again = waiting().records.find(id); again != waiting().records.end()) {
            again->second.timer.reset();
            again->second.executor = nullptr;
        }
        try_record(id);
    });
}

// One try: the keys go free while the owner reads; a read that still cannot see them holds them again and
// waits twice as long.
void try_record(std::uint64_t id) {
    auto found = waiting().records.find(id);
    if (found == waiting().records.end() || found->second.is_reading)
        return;
    cancel_timer(found->second);
    found->second.is_reading = true;
    if (auto* executor = tasks::Executor::try_current())
        found->second.last_try = executor->clock().now();
    // The reader is copied out: it may end the record's owner, and with it the record.
    const ReadAgain read_again = found->second.read_again;
    const bool is_read = read_again();
    found = waiting().records.find(id);
    if (found == waiting().records.end())
        return;
    if (is_read) {
        waiting().records.erase(found);
        return;
    }
    WaitingRecord& record = found->second;
    record.is_reading = false;
    record.wait = std::min(record.wait * 2, LONGEST_READ_AGAIN);
    if (auto* executor = tasks::Executor::try_current())
        schedule(id, executor->clock().now() + record.wait);
}

const WaitingRecord* record_of(std::string_view key) {
    for (const auto& [id, record] : waiting().records) {
        if (std::find(record.keys.begin(), record.keys.end(), key) != record.keys.end())
            return &record;
    }
    return nullptr;
}

}  // namespace

void await_record(std::vector<std::string> keys, ReadAgain read_again) {
    auto& s = waiting();
    const std::uint64_t id = s.next_id++;
    s.records.emplace(id, WaitingRecord{std::move(keys), std::move(read_again)});
    if (framework::reactive::Runtime::is_installed()) {
        framework::reactive::on_cleanup([id] {
            auto found = waiting().records.find(id);
            if (found == waiting().records.end())
                return;
            cancel_timer(found->second);
            waiting().records.erase(found);
        });
    }
    if (auto* executor = tasks::Executor::try_current())
        schedule(id, executor->clock().now() + FIRST_READ_AGAIN);
}

bool is_awaited(std::string_view key) {
    const WaitingRecord* record = record_of(key);
    return record != nullptr && !record->is_reading;
}

std::optional<std::string> unread_key_of_record(std::string_view key) {
    if (const WaitingRecord* record = record_of(key)) {
        for (const auto& member : record->keys) {
            if (detail::was_unavailable(member))
                return member;
        }
    }
    return std::nullopt;
}

void read_awaited_records_now() {
    std::vector<std::uint64_t> ids;
    for (const auto& [id, record] : waiting().records)
        ids.push_back(id);
    for (std::uint64_t id : ids)
        try_record(id);
}

bool read_record_now(std::string_view key) {
    std::optional<std::uint64_t> id;
    for (const auto& [record_id, record] : waiting().records) {
        if (std::find(record.keys.begin(), record.keys.end(), key) != record.keys.end())
            id = record_id;
    }
    if (!id)
        return true;
    if (waiting().records.at(*id).is_reading)
        return false;
    try_record(*id);
    return !waiting().records.contains(*id);
}

namespace detail {

void note_load(std::string_view key, bool is_unavailable) {
    auto& unavailable = waiting().unavailable;
    if (is_unavailable)
        unavailable.emplace(key);
    else if (auto found = unavailable.find(key); found != unavailable.end())
        unavailable.erase(found);
}

bool was_unavailable(std::string_view key) {
    return waiting().unavailable.contains(key);
}

void read_again_soon(std::string_view key) {
    std::optional<std::uint64_t> id;
    for (const auto& [record_id, record] : waiting().records) {
        if (std::find(record.keys.begin(), record.keys.end(), key) != record.keys.end())
            id = record_id;
    }
    auto* executor = tasks::Executor::try_current();
    if (!id || executor == nullptr)
        return;
    // Every change of a large record saves it: the reads it brings forward are at least FIRST_READ_AGAIN
    // apart, so a burst of changes costs one read.
    const WaitingRecord& record = waiting().records.at(*id);
    tasks::Instant at = executor->clock().now();
    if (record.last_try)
        at = std::max(at, *record.last_try + FIRST_READ_AGAIN);
    schedule(*id, at);
}

void forget_unread_records() {
    auto& s = waiting();
    for (auto& [id, record] : s.records)
        cancel_timer(record);
    s.records.clear();
    s.unavailable.clear();
}

}  // namespace detail

}  // namespace tolvex::persist
