#pragma once
// Test peers on D-Bus: a private session bus per test (dbus-daemon with no activatable services, so
// nothing starts by itself and nothing reaches the user's own bus), and a way to run a command-line
// peer (playerctl, a helper) while the test's own event loop keeps answering its D-Bus calls.
// Test thread only.

#include "support/temp_folder.h"

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace tolvex::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool is_running() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    // The test process's environment with DBUS_SESSION_BUS_ADDRESS pointing at this bus.
    QProcessEnvironment environment() const;
    // A named connection of this process to the bus.
    QDBusConnection connect(const QString& connection_name) const;
    // Spins the event loop until `name` has an owner on the bus; false after `timeout_ms`.
    bool wait_for_name(const QString& name, int timeout_ms = 10000) const;

private:
    TempFolder m_folder;
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
};

struct ProcessResult {
    bool has_finished = false;
    int exit_code = -1;
    QProcess::ExitStatus exit_status = QProcess::CrashExit;
    std::string out;
    std::string err;
};

// Runs a program to its end while spinning this thread's event loop; kills it after `timeout_ms`.
ProcessResult run_process(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                          int timeout_ms = 15000);

// Reads lines from a running process's standard output until one starts with `prefix`, spinning the
// event loop; the whole line, or empty after `timeout_ms`.
std::string wait_for_line(QProcess& process, const std::string& prefix, int timeout_ms = 15000);

}  // namespace tolvex::testing
