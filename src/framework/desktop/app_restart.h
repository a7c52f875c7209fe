#pragma once
// Restarting into another executable (a newly installed version): the request is kept until the
// launcher has ended the program and let go of its single-instance lock, then the process becomes the
// new executable with the same arguments, so the new copy does not find the old one still running.
// request_restart on the engine thread; restart_if_requested on the main thread after the launcher.

#include <filesystem>

namespace framework::desktop {

void request_restart(std::filesystem::path executable);

// Replaces the process with the requested executable; returns only when none was requested or it
// cannot be started (then the reason is logged).
void restart_if_requested(char** argv);

}  // namespace framework::desktop
