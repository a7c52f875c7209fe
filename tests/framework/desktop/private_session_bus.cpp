/*
 * Starts a dbus-daemon for one test and runs child programs beside it without blocking the test's
 * thread. The constructor writes the configuration, starts the daemon and reads the address it
 * prints. The environment, the connections and the wait for a name all build on that address,
 * which stays empty when the daemon does not start. The two process helpers wait with
 * QTest::qWaitFor, which keeps handling events, so the test can answer a child's D-Bus calls while
 * it waits for that child.
 */
#include "private_session_bus.h"

#include <QDBusConnectionInterface>
#include <QTest>

#include <fstream>

namespace tolvex::testing {

namespace {

// A session bus that listens in the test's own folder and activates nothing, with the limits of the
// desktop's own session bus (messages up to 1 GB), so that a peer can send what it could send there.
std::string bus_config(const std::filesystem::path& folder) {
    // With `unix:dir=` the daemon picks the socket's name inside the folder itself, so the address
    // is known only from what it prints.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type>"
           "<listen>unix:dir=" +
           folder.string() +
           "</listen><auth>EXTERNAL</auth>"
           "<servicedir>" +
           (folder / "services").string() +
           "</servicedir>"
           "<limit name=\"max_incoming_bytes\">1000000000</limit>"
           "<limit name=\"max_outgoing_bytes\">1000000000</limit>"
           "<limit name=\"max_message_size\">1000000000</limit>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() : m_folder("tolvex-bus") {
    std::filesystem::create_directories(m_folder.path() / "services");
    write_file(m_folder / "bus.conf", bus_config(m_folder.path()));
    m_daemon = std::make_unique<QProcess>();
    // Keeps the daemon's messages on standard error out of the output that the address is read
    // from.
    m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
    // `--nofork` keeps the bus as the direct child, so the state and terminate() of m_daemon act
    // on the bus itself.
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + QString::fromStdString((m_folder / "bus.conf").string()),
                     QStringLiteral("--print-address=1"), QStringLiteral("--nofork")});
    if (!m_daemon->waitForStarted(5000))
        return;
    // The address can arrive in pieces, so they are joined until a newline shows it is complete;
    // the 5 seconds bound each wait, not the whole loop.
    QByteArray printed;
    while (!printed.contains('\n') && m_daemon->waitForReadyRead(5000))
        printed += m_daemon->readAllStandardOutput();
    m_address = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        // SIGTERM gets 3 seconds before the kill; the wait after it collects the killed process
        // before m_daemon is destroyed.
        if (!m_daemon->waitForFinished(3000))
            m_daemon->kill();
        m_daemon->waitForFinished(3000);
    }
}

QProcessEnvironment PrivateSessionBus::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

QDBusConnection PrivateSessionBus::connect(const QString& connection_name) const {
    return QDBusConnection::connectToBus(m_address, connection_name);
}

bool PrivateSessionBus::wait_for_name(const QString& name, int timeout_ms) const {
    QDBusConnection probe = QDBusConnection::connectToBus(m_address, QStringLiteral("name-probe"));
    // isConnected() comes first because interface() is null without a connection; a failed reply
    // reads as false, so the polling goes on.
    const bool found = QTest::qWaitFor(
        [&] { return probe.isConnected() && probe.interface()->isServiceRegistered(name).value(); }, timeout_ms);
    // Frees the fixed name, so the next call connects afresh instead of getting this connection
    // back.
    QDBusConnection::disconnectFromBus(QStringLiteral("name-probe"));
    return found;
}

ProcessResult run_process(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                          int timeout_ms) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    result.has_finished = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeout_ms);
    // The killed program is waited for as well, so its exit status and the output it wrote until
    // then are still returned.
    if (!result.has_finished) {
        process.kill();
        process.waitForFinished(3000);
    }
    result.exit_code = process.exitCode();
    result.exit_status = process.exitStatus();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::string wait_for_line(QProcess& process, const std::string& prefix, int timeout_ms) {
    std::string found;
    (void)QTest::qWaitFor(
        [&] {
            // Takes complete lines only. Lines before the match are dropped, while later ones stay
            // buffered for the next call on the same process.
            while (process.canReadLine()) {
                const std::string line = process.readLine().trimmed().toStdString();
                if (line.starts_with(prefix)) {
                    found = line;
                    return true;
                }
            }
            // Checked after the buffered lines, so a match in the last output of an ended process
            // still counts; otherwise its end stops the wait early.
            return process.state() == QProcess::NotRunning;
        },
        timeout_ms);
    return found;
}

}  // namespace tolvex::testing
