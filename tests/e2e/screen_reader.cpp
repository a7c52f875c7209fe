/*
 * Brings up an accessibility bus on a private session bus, then questions it through a Python
 * script run as a new process for each request. start() goes first, since run() and tree() depend
 * on the bus it prepares. Launcher and script get the same bus environment and display, so both
 * belong to one session. tree() turns the script's output into JSON, which each_object() and
 * object_named() then walk without touching the bus again.
 */
#include "e2e/screen_reader.h"

#include <cstdlib>
#include <filesystem>

namespace tolvex::testing {

namespace {
constexpr const char* BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher";
// pyatspi reads a large tree object by object over D-Bus: a few seconds on a busy machine.
constexpr int READER_TIMEOUT_MS = 60000;
}  // namespace

ScreenReader::~ScreenReader() {
    if (m_launcher.state() != QProcess::NotRunning) {
        // A polite stop first, with up to three seconds to act on it; a launcher that ignores it
        // is killed.
        m_launcher.terminate();
        if (!m_launcher.waitForFinished(3000))
            m_launcher.kill();
    }
}

bool ScreenReader::is_installed() {
    return std::filesystem::exists(BUS_LAUNCHER);
}

::testing::AssertionResult ScreenReader::start() {
    if (!m_bus.is_running())
        return ::testing::AssertionFailure() << "dbus-daemon did not start";
    // The launcher keeps the screen-reader flag in memory (no settings of the user's); it opens the
    // accessibility bus at once, and the registry starts on it when first called.
    QProcessEnvironment environment = m_bus.environment();
    environment.insert("GSETTINGS_BACKEND", "memory");
    environment.insert("DISPLAY", QString::fromStdString(m_x.display()));
    m_launcher.setProcessEnvironment(environment);
    m_launcher.start(BUS_LAUNCHER, {"--launch-immediately"});
    if (!m_launcher.waitForStarted(5000))
        return ::testing::AssertionFailure() << "the accessibility bus launcher did not start";
    // A started process does not own its bus name yet, and the call below is addressed to that
    // name.
    if (!m_bus.wait_for_name("org.a11y.Bus"))
        return ::testing::AssertionFailure() << "the accessibility bus launcher did not come up";
    // Properties.Set takes its value as a variant, which gdbus writes in angle brackets: "<true>",
    // not "true".
    const auto flag =
        run_process("gdbus",
                    {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                     "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "ScreenReaderEnabled", "<true>"},
                    m_bus.environment());
    if (flag.exit_code != 0)
        return ::testing::AssertionFailure() << "the screen-reader flag was not set: " << flag.err;
    return ::testing::AssertionSuccess();
}

ProcessResult ScreenReader::run(const QStringList& arguments) const {
    const std::filesystem::path script =
        std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/e2e/atspi_reader.py";
    QStringList all{QString::fromStdString(script.string())};
    all += arguments;
    QProcessEnvironment environment = m_bus.environment();
    environment.insert("DISPLAY", QString::fromStdString(m_x.display()));
    return run_process("/usr/bin/python3", all, environment, READER_TIMEOUT_MS);
}

nlohmann::json ScreenReader::tree(const std::string& app) const {
    const auto read = run({"tree", QString::fromStdString(app)});
    if (read.exit_code != 0)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // Parsing without exceptions gives a discarded value for malformed output, so callers check
    // is_discarded() for both kinds of failure.
    return nlohmann::json::parse(read.out, nullptr, false);
}

void each_object(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& f) {
    f(node);
    // value() returns a copy of the children, so the references f gets below the root die with
    // this loop: f must copy what it keeps.
    for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
        each_object(child, f);
}

nlohmann::json object_named(const nlohmann::json& tree, const std::string& role, const std::string& name) {
    nlohmann::json found;
    each_object(tree, [&](const nlohmann::json& node) {
        // The walk can't stop early; the null check keeps the first match when later objects share
        // its role and name.
        if (found.is_null() && node.value("role", "") == role && node.value("name", "") == name)
            found = node;
    });
    return found;
}

}  // namespace tolvex::testing
