#pragma once
// The load of one stored background image: read from the "Backdrops" collection, decode and scale off the
// engine thread, then publish the picture (or, on any failure, one warning and an empty value) and leave
// the set of loads in flight.
// Engine thread (a local task the store starts under the root's scope).

#include "framework/tasks/task.h"

#include <string>

namespace tolvex::backdrops {

[[nodiscard]] framework::tasks::Task<> load_backdrop_task(std::string name);

}  // namespace tolvex::backdrops
