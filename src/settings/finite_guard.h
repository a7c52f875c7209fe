#pragma once
// No settings change ever stores a float that is not finite. Such a value has no JSON form: the stored
// record would fail to save, or, written as null, make the whole settings text unreadable at the next start
// and so reset every setting. One NaN from a slider divided by a zero width must cost at most that change.
// Any thread: a pure function of two records.

#include "settings/settings.h"

namespace tolvex::settings {

// Puts back, in `next`, every float that is not finite: the value of `previous` in the same place (a saved
// theme is matched by its id), or the field's default where `previous` has no such place or holds no finite
// value there either. Returns how many floats it put back.
int keep_finite_floats(Settings& next, const Settings& previous);

}  // namespace tolvex::settings
