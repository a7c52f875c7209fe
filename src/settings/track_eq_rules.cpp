#include "settings/track_eq_rules.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "persist/track_eqs.h"
#include "persist/unread_records.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

namespace tolvex::settings {

namespace {

// Curves remembered while the stored map could not be read: the newer ones, laid over the map once it
// reads. Engine thread.
struct Unsaved {
    TrackEqs curves;
};

Unsaved& unsaved_curves() {
    static auto* instance = new Unsaved();
    return *instance;
}

bool map_is_unavailable(const std::expected<TrackEqs, persist::LoadError>& loaded) {
    return !loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable;
}

// The stored map (or none) with the unsaved curves over it, saved.
void save_with_unsaved(std::expected<TrackEqs, persist::LoadError> loaded) {
    TrackEqs eqs = loaded ? std::move(*loaded) : TrackEqs{};
    for (auto& [id, curve] : unsaved_curves().curves)
        eqs.insert_or_assign(id, curve);
    unsaved_curves().curves.clear();
    persist::save_track_eqs(eqs);
}

bool read_map_again() {
    auto loaded = persist::persist_load<TrackEqs>(persist::TRACK_EQS_KEY);
    if (map_is_unavailable(loaded))
        return false;
    save_with_unsaved(std::move(loaded));
    return true;
}

// The map waits for a read, under the root owner: the curves outlive the window whose change made them.
void await_map() {
    if (persist::is_awaited(persist::TRACK_EQS_KEY) || !framework::reactive::Runtime::is_installed())
        return;
    framework::reactive::with_owner(framework::reactive::root_owner(), [] {
        framework::reactive::on_cleanup([] { unsaved_curves() = Unsaved{}; });
        persist::await_record({std::string(persist::TRACK_EQS_KEY)}, read_map_again);
    });
}

}  // namespace

void apply_track_eq(const std::optional<Track>& current) {
    // Steps 1 and 2.
    bool is_auto = use_settings_ctx().with_untracked([](const Settings& s) { return s.eq.is_auto; });
    if (!is_auto || !current)
        return;
    // Step 3: nothing stored, unreadable, or no entry: the equalizer keeps its curve. A curve of this run
    // that the map could not take yet is the newer one.
    std::optional<EqCurve> curve;
    if (auto own = unsaved_curves().curves.find(current->id); own != unsaved_curves().curves.end()) {
        curve = own->second;
    } else if (auto eqs = persist::load_track_eqs()) {
        if (auto found = eqs->find(current->id); found != eqs->end())
            curve = found->second;
    }
    if (!curve)
        return;
    // Step 4.
    update_settings([&curve](Settings& s) {
        s.eq.preamp = curve->preamp;
        s.eq.bands = curve->bands;
    });
}

void remember_track_eq(const std::optional<Track>& current) {
    // Steps 1 and 2.
    Eq eq = use_settings_ctx().with_untracked([](const Settings& s) { return s.eq; });
    if (!eq.is_auto || !current)
        return;
    // Steps 3 to 5. A map that cannot be read now is not replaced by one of this run's curves: they wait
    // for its next read.
    if (!persist::insert_track_eq(unsaved_curves().curves, current->id, EqCurve{eq.preamp, eq.bands}))
        return;
    // While the map waits for its read, a save would be refused: its read lays the curves over it instead.
    if (persist::is_awaited(persist::TRACK_EQS_KEY)) {
        (void)persist::read_record_now(persist::TRACK_EQS_KEY);
        return;
    }
    auto loaded = persist::persist_load<TrackEqs>(persist::TRACK_EQS_KEY);
    if (map_is_unavailable(loaded)) {
        await_map();
        return;
    }
    save_with_unsaved(std::move(loaded));
}

}  // namespace tolvex::settings
