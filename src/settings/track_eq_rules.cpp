#include "settings/track_eq_rules.h"

#include "persist/track_eqs.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

namespace tolvex::settings {

void apply_track_eq(const std::optional<Track>& current) {
    // Steps 1 and 2.
    bool is_auto = use_settings_ctx().with_untracked([](const Settings& s) { return s.eq.is_auto; });
    if (!is_auto || !current)
        return;
    // Step 3: nothing stored, unreadable, or no entry: the equalizer keeps its curve.
    auto eqs = persist::load_track_eqs();
    if (!eqs)
        return;
    auto found = eqs->find(current->id);
    if (found == eqs->end())
        return;
    // Step 4.
    const EqCurve curve = found->second;
    update_settings([&curve](Settings& s) {
        s.eq.preamp = curve.preamp;
        s.eq.bands = curve.bands;
    });
}

void remember_track_eq(const std::optional<Track>& current) {
    // Steps 1 and 2.
    Eq eq = use_settings_ctx().with_untracked([](const Settings& s) { return s.eq; });
    if (!eq.is_auto || !current)
        return;
    // Steps 3 to 5.
    auto eqs = persist::load_track_eqs().value_or(TrackEqs{});
    if (!persist::insert_track_eq(eqs, current->id, EqCurve{eq.preamp, eq.bands}))
        return;
    persist::save_track_eqs(eqs);
}

}  // namespace tolvex::settings
