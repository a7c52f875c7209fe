/*
 * Deletes stored pictures that are neither named by the settings nor held by an import. A run
 * collects the names in use once, lists the collection, then removes the other files one at a
 * time. Because an unread or unreadable settings file would make every picture look unused, one
 * check guards the start-up run and another the head of each run.
 */
#include "backdrops/backdrops_sync.h"

#include "backdrops/backdrops_store.h"
#include "blobs/blob_store.h"
#include "framework/desktop/app_core.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "settings/settings_store.h"

#include <map>

namespace tolvex::backdrops {

namespace {

// Name to the number of imports holding it; engine thread only.
std::map<std::string, int, std::less<>>& held_names() {
    static std::map<std::string, int, std::less<>> names;
    return names;
}

}  // namespace

std::set<std::string, std::less<>> referenced_backdrop_names(const settings::Settings& settings) {
    std::set<std::string, std::less<>> names;
    if (settings.custom_theme && settings.custom_theme->backdrop)
        names.insert(settings.custom_theme->backdrop->image);
    // Saved themes count even while not in use, so that choosing one later still finds its
    // picture.
    for (const themes::Saved& saved : settings.saved_themes) {
        if (saved.palette.backdrop)
            names.insert(saved.palette.backdrop->image);
    }
    return names;
}

framework::tasks::Task<> backdrops_sync_task() {
    // The settings in use while the stored ones wait for a read are the defaults with the run's changes:
    // they name none of the kept themes' images.
    if (settings::settings_wait_for_a_read()) {
        framework::log::warn(BACKDROPS_LOG_TARGET,
                             "the stored settings were not read yet: stored background images are kept");
        co_return;
    }
    // The names are copied out, so nothing here refers into the settings while the task waits
    // below.
    auto referenced = settings::use_settings_ctx().with_untracked(
        [](const settings::Settings& s) { return referenced_backdrop_names(s); });
    const std::vector<std::string> listed = co_await blobs::list_blobs(blobs::BACKDROPS_COLLECTION);
    for (const std::string& name : listed) {
        // Holds are looked up for each file, not once for the run, because an import can take one
        // while a removal is awaited.
        if (referenced.contains(name) || held_names().contains(name))
            continue;
        auto removed = co_await blobs::remove_blob(blobs::BACKDROPS_COLLECTION, name);
        if (!removed)
            framework::log::warn(BACKDROPS_LOG_TARGET, "backdrop " + name + ": " + removed.error());
        // A failed removal neither ends the run nor keeps the name in the store; a file still
        // there is tried again by the next run.
        if (has_backdrops_store())
            forget_backdrop(name);
    }
}

void spawn_backdrops_sync() {
    auto start = [] { (void)framework::tasks::spawn_local(backdrops_sync_task()); };
    if (const auto root = framework::desktop::root_scope(); root && root->is_alive())
        framework::reactive::with_owner(*root, start);
    else
        framework::reactive::untrack(start);
}

void start_backdrops_sync_at_start() {
    if (settings::settings_were_unreadable_at_start()) {
        framework::log::warn(BACKDROPS_LOG_TARGET,
                             "the stored settings were unreadable: stored background images are kept");
        return;
    }
    spawn_backdrops_sync();
}

// Holds are counted, so two holds on one name need two releases; a new name starts from 0.
void hold_backdrop_name(const std::string& name) {
    ++held_names()[name];
}

void release_backdrop_name(const std::string& name) {
    auto& names = held_names();
    const auto found = names.find(name);
    // The entry must go at zero because the clean-up tests only whether the name is present. From
    // two holds, the first release leaves 1 and keeps the entry, the second erases it. Releasing a
    // name that is not held does nothing.
    if (found != names.end() && --found->second <= 0)
        names.erase(found);
}

}  // namespace tolvex::backdrops
