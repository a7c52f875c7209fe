#pragma once
// The start's use of the data folder: prepared once before anything else of the program, and a failure of
// the moment (too many open files in the process or the system, an I/O error, no memory, an interrupted
// or busy call) tried again a few times before the start gives up, since one busy moment at a login
// should not keep the program from starting. A folder that is refused for what it is (a link, another
// user's, none known) or that the disk would not make is given up at once: trying again changes nothing.
// The process's main thread, before the application exists.

#include "framework/core/data_folder.h"

#include <chrono>
#include <expected>
#include <functional>

namespace framework::desktop {

// The tries of a failure of the moment, and the wait before the second one, doubled before each later
// one: five tries within about 0.75 s.
inline constexpr int DATA_FOLDER_TRIES = 5;
inline constexpr std::chrono::milliseconds FIRST_DATA_FOLDER_WAIT{50};

// core::prepare_data_folder, tried again while it fails for a passing reason; `wait` passes the time
// between tries (the thread's sleep; tests record it).
[[nodiscard]] std::expected<void, core::DataFolderError> prepare_data_folder_for_start(
    const std::function<void(std::chrono::milliseconds)>& wait);

}  // namespace framework::desktop
