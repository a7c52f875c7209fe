/*
 * Starts a background fetch for each source that is due and folds the reported plays into the
 * stored history. The loop in sync_history decides who is due from two pieces of shared state: the
 * store's `syncing` set and a map of start times kept here. Both are updated before a task is
 * spawned, and the task clears its `syncing` mark last, after merge or fail. The store's init must
 * have run before any of this.
 */
#include "history/history_sync.h"

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/spawn.h"
#include "history/history_merge.h"
#include "history/history_store.h"
#include "kit/toast/toast_host.h"
#include "library/new_id.h"
#include "plugins/source/plugin_table.h"

#include <map>
#include <string>
#include <utility>

namespace tolvex::history {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// When the last sync of each source started (wall ms). Plain engine-thread state, empty at each start.
using LastSync = std::map<std::string, std::uint64_t, std::less<>>;

// Makes the map on the first call, so nobody has to set it up; later calls return the same map by
// reference, and changes made through it stay.
LastSync& last_sync() {
    static const reactive::ThreadSlot<LastSync> slot(HISTORY_MISSING_MESSAGE);
    if (auto* value = slot.try_get())
        return *value;
    slot.set(LastSync{});
    return slot.get();
}

std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(tasks::clock().wall_ms());
}

void set_syncing(const std::string& id, bool in_flight) {
    auto syncing = use_history().syncing;
    auto ids = syncing.get_untracked();
    if (in_flight)
        ids.insert(id);
    else
        ids.erase(id);
    syncing.set(std::move(ids));
}

// Reads `plays` only now, after the fetch has ended, so plays added while it ran are part of the
// list being merged and are not overwritten.
void merge(const std::string& id, const std::vector<HistoryItem>& items) {
    auto history = use_history();
    auto merged = merge_reported_plays(history.plays.get_untracked(), id, items, now_ms(), library::new_id);
    history.plays.set(std::move(merged.plays));
    save_history();
    framework::log::info(HISTORY_LOG_TARGET, "history: " + id + " reported " + std::to_string(items.size()) +
                                                 " plays, " + std::to_string(merged.new_plays) + " new");
}

void fail(const std::string& id, const std::string& name, const std::string& error, SyncMode mode) {
    framework::log::warn(HISTORY_LOG_TARGET, "history: " + id + ": " + error);
    // Without this, a sync that failed 10 s after its start would keep paced syncs away for
    // another 110 s.
    last_sync().erase(id);
    if (mode == SyncMode::Forced)
        kit::toast_error(framework::i18n::tr("history.sync_failed", {{"name", name}, {"reason", error}}));
}

}  // namespace

void sync_history(SyncMode mode) {
    const auto history = use_history();
    const std::uint64_t now = now_ms();
    for (const plugins::SourcePlugin* source : plugins::all_plugins()) {
        if (!source->available())
            continue;
        const std::string id(source->id());
        if (history.syncing.with_untracked([&id](const std::set<std::string>& ids) { return ids.contains(id); }))
            continue;
        if (auto last = last_sync().find(id); last != last_sync().end() && mode != SyncMode::Forced) {
            // A wall clock that was set back would make the unsigned subtraction wrap to a huge
            // number, so it counts as 0 elapsed. With a start at 500000, a call at 560000 gives
            // 60000 and skips; at 620000 it gives 120000, which is not below the pause, and syncs.
            const std::uint64_t elapsed = now > last->second ? now - last->second : 0;
            if (elapsed < SYNC_PAUSE_MS)
                continue;
        }
        auto fetch = source->history();
        // Left before anything is marked, so a source that offers no fetch gets neither a start
        // time nor a `syncing` entry.
        if (!fetch)
            continue;
        last_sync()[id] = now;
        set_syncing(id, true);
        auto run = [id, name = std::string(source->name()), mode,
                    fetch = std::move(*fetch)]() mutable -> tasks::Task<> {
            auto items = co_await std::move(fetch);
            if (items)
                merge(id, *items);
            else
                fail(id, name, items.error(), mode);
            set_syncing(id, false);
        };
        // The history page calls this while it is being built; under the page's own owner the
        // fetch would be tied to the page.
        tasks::spawn_local(std::move(run), reactive::root_owner());
    }
}

}  // namespace tolvex::history
