/*
 * Carries a signal from its handler to ordinary code through a pipe: the handler writes one byte,
 * the notifier wakes the event loop, and read_pipe passes the number to the callback. The handler
 * can reach only globals, so a process-wide flag limits them to one watch at a time.
 */
#include "framework/desktop/quit_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace framework::desktop {

namespace {

constexpr int WATCHED_SIGNALS[] = {SIGTERM, SIGINT};

// Written by install() before the handlers exist and cleared after they are gone, so the handler
// always sees a valid descriptor. sig_atomic_t is the only type a handler may touch portably.
volatile sig_atomic_t g_write_fd = -1;
volatile sig_atomic_t g_is_handling = 0;
std::atomic<bool> g_is_installed{false};

extern "C" void on_quit_signal(int signal_number) {
    // write may change errno, which the interrupted code could be about to read, so it is put back
    // at the end.
    const int saved_errno = errno;
    if (g_is_handling) {
        // The first signal's quit is still running: the user insists, so end now with the default action.
        ::signal(signal_number, SIG_DFL);
        ::raise(signal_number);
    }
    // A second signal gets here too: the one it raised is blocked while this handler runs, and
    // ends the process by the default action once it returns.
    g_is_handling = 1;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(g_write_fd, &byte, 1);
    errno = saved_errno;
}

}  // namespace

struct QuitSignalWatch::Saved {
    int read_fd = -1;
    int write_fd = -1;
    struct sigaction previous[std::size(WATCHED_SIGNALS)] = {};
};

std::expected<std::unique_ptr<QuitSignalWatch>, DesktopError> QuitSignalWatch::install(
    std::function<void(int)> on_signal) {
    bool expected = false;
    if (!g_is_installed.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return std::unexpected(DesktopError{DesktopErrorKind::Busy, "the quit signals are already watched"});

    int fds[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and read_pipe's loop ends
    // when the pipe is empty. O_CLOEXEC keeps both ends out of programs started later.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Gives the claim back, so a later install can try again.
        g_is_installed.store(false, std::memory_order_release);
        return std::unexpected(
            DesktopError{DesktopErrorKind::System, std::string("cannot watch quit signals: ") + std::strerror(errno)});
    }

    std::unique_ptr<QuitSignalWatch> watch(new QuitSignalWatch());
    watch->m_on_signal = std::move(on_signal);
    watch->m_saved = std::make_unique<Saved>();
    watch->m_saved->read_fd = fds[0];
    watch->m_saved->write_fd = fds[1];
    g_write_fd = fds[1];
    g_is_handling = 0;

    watch->m_notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    // The raw pointer outlives the move of the unique_ptr to the caller, since the object itself
    // stays put; the watch owns the notifier, so the connection ends with it.
    QObject::connect(watch->m_notifier.get(), &QSocketNotifier::activated, watch->m_notifier.get(),
                     [raw = watch.get()] { raw->read_pipe(); });

    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR in code unrelated to
    // quitting.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(WATCHED_SIGNALS); ++i)
        ::sigaction(WATCHED_SIGNALS[i], &action, &watch->m_saved->previous[i]);
    return watch;
}

// Undoes install in reverse: the old handlers return first so that no new signal writes to a
// closed pipe, and the notifier goes before the descriptor it watches. The claim is released last,
// when another watch may use the globals.
QuitSignalWatch::~QuitSignalWatch() {
    for (std::size_t i = 0; i < std::size(WATCHED_SIGNALS); ++i)
        ::sigaction(WATCHED_SIGNALS[i], &m_saved->previous[i], nullptr);
    m_notifier.reset();
    g_write_fd = -1;
    ::close(m_saved->read_fd);
    ::close(m_saved->write_fd);
    g_is_installed.store(false, std::memory_order_release);
}

void QuitSignalWatch::read_pipe() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(m_saved->read_fd, bytes, sizeof bytes);
        if (count <= 0)
            break;
        // Each byte is one signal, so two that arrived before the loop woke give two calls, in
        // order.
        for (ssize_t i = 0; i < count; ++i)
            m_on_signal(bytes[i]);
    }
}

}  // namespace framework::desktop
