#pragma once
// QuitSignalWatch: turns SIGTERM and SIGINT into a call on the engine thread, so that a logout, a
// `kill` or Ctrl+C ends the program through its clean quit (hooks flush storage, threads are joined)
// instead of killing it mid-write. The handler only writes the signal number to a pipe (the classic
// self-pipe; async-signal-safe); a socket notifier on the engine thread reads it. A second signal
// while the first is still being handled ends the process at once, so a hung quit can still be stopped.
// One watch per process; created and destroyed on the engine thread with a Qt application present.

#include "framework/desktop/desktop_error.h"

#include <expected>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace framework::desktop {

class QuitSignalWatch {
public:
    // Installs the handlers; `on_signal` receives the signal number on the engine thread.
    // Fails with `busy` when another watch exists and with `system` when the pipe cannot be made.
    [[nodiscard]] static std::expected<std::unique_ptr<QuitSignalWatch>, DesktopError> install(
        std::function<void(int signal_number)> on_signal);

    // Restores the handlers that were there before.
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    QuitSignalWatch() = default;
    void read_pipe();

    std::function<void(int)> m_on_signal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

}  // namespace framework::desktop
