#pragma once
// The load of one stored background image: read from the "Backdrops" collection, decode and scale off the
// engine thread, then leave the set of loads in flight and publish the picture, or on a failure one
// warning and an empty value; a failure that may pass (BackdropErrorKind::Unreachable) publishes nothing,
// so the image is loaded again when it is next asked for.
// Engine thread (a local task the store starts under the root's scope).

#include "framework/tasks/task.h"

#include <string>

namespace tolvex::backdrops {

[[nodiscard]] framework::tasks::Task<> load_backdrop_task(std::string name);

}  // namespace tolvex::backdrops
