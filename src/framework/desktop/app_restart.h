#pragma once
// Restarting into another executable (a newly installed version): the request is kept until the
// launcher has ended the program and let go of its single-instance lock, then the process becomes the
// new executable with the same arguments, so the new copy does not find the old one still running. A quit
// that its bound cuts short restarts all the same: the process becomes the new executable there and then
// (every descriptor of ours, the lock's included, closes on exec).
// request_restart on the engine thread; restart_if_requested and restart_or_exit on any thread (the main
// thread after the launcher, the quit bound's own thread when it ends the program).

#include <filesystem>

namespace framework::desktop {

void request_restart(std::filesystem::path executable);

// Replaces the process with the requested executable; returns only when none was requested or it
// cannot be started (then the reason is logged).
void restart_if_requested(char** argv);

// The end of a program whose quit ran out of time: the requested restart, else the end of the process
// with `exit_code` (standard output and error flushed first).
[[noreturn]] void restart_or_exit(char** argv, int exit_code);

}  // namespace framework::desktop
