/*
 * Counts openings per source so that a pause armed by an ending web session can tell, after its
 * wait, whether it is still wanted. A session takes its number when it opens and hands it back
 * when it arms the pause.
 */
#include "player/session/source_generations.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"

#include <map>
#include <string>

namespace tolvex::player {

namespace {

using Table = std::map<std::string, std::uint64_t, std::less<>>;

const framework::reactive::ThreadSlot<Table> TABLE("the source generation table is made on first use");

Table& table() {
    if (Table* existing = TABLE.try_get())
        return *existing;
    TABLE.set(Table{});
    return TABLE.get();
}

// `plugin` is kept as a bare pointer across the wait, so it must outlive this task.
framework::tasks::Task<void> delayed_pause(const plugins::SourcePlugin* plugin, std::uint64_t generation) {
    co_await framework::tasks::sleep(DELAYED_PAUSE_WAIT);
    // Compared after the sleep, not before: if session 4 ends and session 5 opens during the wait,
    // 5 differs from 4 and the page plays on.
    if (source_generation(plugin->id()) != generation)
        co_return;
    auto pausing = plugin->request(plugins::PlaybackRequest::pause());
    auto ignored = co_await std::move(pausing);
    (void)ignored;
}

}  // namespace

std::uint64_t open_source_generation(std::string_view source_id) {
    Table& counts = table();
    auto entry = counts.try_emplace(std::string(source_id), 0).first;
    // The first opening returns 1, so 0 from source_generation means the source was never opened
    // on this thread.
    return ++entry->second;
}

std::uint64_t source_generation(std::string_view source_id) {
    const Table& counts = table();
    auto found = counts.find(source_id);
    return found == counts.end() ? 0 : found->second;
}

void spawn_delayed_pause(const plugins::SourcePlugin& plugin, std::uint64_t generation) {
    if (!framework::tasks::Executor::try_current())
        return;
    const framework::reactive::Owner root = framework::reactive::root_owner();
    if (!root.is_alive())
        return;
    framework::tasks::spawn_local(delayed_pause(&plugin, generation), root);
}

}  // namespace tolvex::player
