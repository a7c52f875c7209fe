#pragma once
// The settings changes of a run that could not read the stored settings: each change is noted as the
// members of the stored form it changed, and once the stored settings read again the run's values of
// exactly those members are laid over them. What the user set stays set; everything else comes back as it
// was kept. A member is a value inside the objects ("/eq/preamp", "/winamp/vis"), an element of a list of
// equal length of plain values ("/eq/bands/3", a palette's gradient stop), or a list of records as a whole
// ("/saved_themes"), whose elements the run added are added to the kept list and whose elements the run
// removed from its start are taken out of it: the saved themes of both are kept.
// Any thread: pure functions on plain values.

#include "settings/settings.h"

#include <set>
#include <string>

namespace tolvex::settings {

// Members of the stored form, as JSON pointers.
using ChangedMembers = std::set<std::string>;

// Adds to `changed` the members in which `after` differs from `before`.
void note_changed_members(const Settings& before, const Settings& after, ChangedMembers& changed);

// `kept` with the members named in `changed` taken from `run`, which started from `start`.
[[nodiscard]] Settings lay_changes_over(const Settings& kept, const Settings& start, const Settings& run,
                                        const ChangedMembers& changed);

}  // namespace tolvex::settings
