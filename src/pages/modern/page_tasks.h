#pragma once
// The modern skin page's open-files task: the skin's eject, or play with an empty queue, lets the user pick
// audio files, imports them into the library and plays them from the first; an import error is shown as
// an error toast, an import that read nothing changes nothing. Each request starts its own task.
// Engine thread only; the task ends with the owner current at the call.

#include "framework/tasks/spawn.h"

namespace tolvex::pages::modern {

framework::tasks::TaskHandle spawn_open_files_task();

}  // namespace tolvex::pages::modern
