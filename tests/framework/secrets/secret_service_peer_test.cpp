// The credential store against the desktop's real Secret Service: gnome-keyring-daemon with an
// unlocked test keyring on a private session bus. Secrets round-trip between processes; an entry of a
// keyring locked again reads as locked, not as missing; with no Secret Service, or no bus at all, a set
// fails with the error and the secret is in no file of the data folder; a Secret Service that owns its
// name but never answers is one that did not answer in time, never "no Secret Service".

#include "engine_test.h"
#include "private_session_bus.h"
#include "support/temp_folder.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvex::testing::PrivateSessionBus;
using tolvex::testing::run_process;
using tolvex::testing::TempFolder;

const QString SECRETS_HELPER = QStringLiteral(SECRETS_TEST_HELPER);
constexpr const char* SECRET = "s3cret-token-7f1d2c";

class SecretServicePeer : public tolvex::testing::EngineThreadTest {
protected:
    // Runs one operation in a fresh helper process; its one line of output.
    std::string helper(const QStringList& arguments, const QProcessEnvironment& environment) {
        const auto result = run_process(SECRETS_HELPER, arguments, environment, 30'000);
        EXPECT_TRUE(result.has_finished);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }

    QProcessEnvironment helper_environment(const QProcessEnvironment& base) const {
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("TOLVEX_DATA_DIR"), QString::fromStdString(data.path().string()));
        return environment;
    }

    // Whether any file under `folder` holds the secret's bytes.
    static bool some_file_holds_the_secret(const std::filesystem::path& folder) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && tolvex::testing::read_file(entry.path()).find(SECRET) != std::string::npos)
                return true;
        }
        return false;
    }

    TempFolder data{"tolvex-secrets-data"};
};

class WithKeyring : public SecretServicePeer {
protected:
    void SetUp() override {
        SecretServicePeer::SetUp();
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->is_running()) << "dbus-daemon did not start";
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        QProcessEnvironment environment = bus->environment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / "data").string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home / "config").string()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home / "run").string()));
        keyring.setProcessEnvironment(environment);
        // The password on standard input creates and unlocks the test's "login" keyring.
        keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        ASSERT_TRUE(keyring.waitForStarted(5000));
        keyring.write("test-password");
        keyring.closeWriteChannel();
        ASSERT_TRUE(bus->wait_for_name(QStringLiteral("org.freedesktop.secrets")))
            << keyring.readAllStandardError().toStdString();
    }

    void TearDown() override {
        keyring.terminate();
        if (!keyring.waitForFinished(3000))
            keyring.kill();
        keyring.waitForFinished(3000);
        bus.reset();
        SecretServicePeer::TearDown();
    }

    TempFolder home{"tolvex-keyring-home"};
    std::unique_ptr<PrivateSessionBus> bus;
    QProcess keyring;
};

TEST_F(WithKeyring, set_get_and_delete_round_trip_through_the_keyring) {
    const auto environment = helper_environment(bus->environment());
    EXPECT_EQ(helper({"get", "spotify.oauth"}, environment), "absent\n");
    EXPECT_EQ(helper({"set", "spotify.oauth", SECRET}, environment), "ok\n");
    std::string stored = "value ";
    stored += SECRET;
    stored += '\n';
    EXPECT_EQ(helper({"get", "spotify.oauth"}, environment), stored);
    EXPECT_EQ(helper({"get", "youtube.api_key"}, environment), "absent\n");
    EXPECT_EQ(helper({"remove", "spotify.oauth"}, environment), "ok\n");
    EXPECT_EQ(helper({"get", "spotify.oauth"}, environment), "absent\n");
    EXPECT_EQ(helper({"remove", "spotify.oauth"}, environment), "ok\n") << "deleting an absent entry succeeds";
    EXPECT_FALSE(some_file_holds_the_secret(data.path()));
}

TEST_F(WithKeyring, a_check_finds_the_secret_service_and_one_without_it_finds_none) {
    EXPECT_EQ(helper({"check"}, helper_environment(bus->environment())), "ok\n");
    PrivateSessionBus empty;  // nothing on it offers secrets
    ASSERT_TRUE(empty.is_running());
    const std::string out = helper({"check"}, helper_environment(empty.environment()));
    EXPECT_TRUE(out.starts_with("error unavailable: no Secret Service answers on the session bus")) << out;
}

TEST_F(WithKeyring, a_second_set_replaces_the_first) {
    const auto environment = helper_environment(bus->environment());
    EXPECT_EQ(helper({"set", "spotify.client_id", "first"}, environment), "ok\n");
    EXPECT_EQ(helper({"set", "spotify.client_id", "second"}, environment), "ok\n");
    EXPECT_EQ(helper({"get", "spotify.client_id"}, environment), "value second\n");
}

TEST_F(WithKeyring, an_entry_of_a_locked_keyring_reads_as_locked_never_as_absent) {
    const auto environment = helper_environment(bus->environment());
    ASSERT_EQ(helper({"set", "webhost.cookie-key", SECRET}, environment), "ok\n");
    // Locked as at login; the unlock prompt it asks for finds no one to show it (nothing on this bus
    // prompts), as when the user dismisses it.
    const auto locked = run_process(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.secrets"),
         QStringLiteral("--object-path=/org/freedesktop/secrets"),
         QStringLiteral("--method=org.freedesktop.Secret.Service.Lock"),
         QStringLiteral("['/org/freedesktop/secrets/collection/login']")},
        environment, 10'000);
    ASSERT_EQ(locked.exit_code, 0) << locked.err;
    const std::string out = helper({"get", "webhost.cookie-key"}, environment);
    EXPECT_EQ(out, "error locked: the keyring is locked\n");
    EXPECT_EQ(helper({"get", "youtube.api_key"}, environment), "absent\n") << "a missing entry still reads as absent";
}

// A keyring that is there but hung: it owns the Secret Service's name and answers the bus's own questions
// (this test's event loop does, while the helper runs), but never opens a session.
class SilentSecretService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public slots:
    void OpenSession(const QString& algorithm, const QDBusVariant& input) {
        (void)algorithm;
        (void)input;
        setDelayedReply(true);
        m_unanswered.push_back(message());
    }

private:
    std::vector<QDBusMessage> m_unanswered;
};

TEST_F(SecretServicePeer, a_secret_service_that_never_answers_is_one_that_did_not_answer_in_time) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.is_running());
    SilentSecretService silent;
    QDBusConnection connection = bus.connect(QStringLiteral("silent-keyring"));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/secrets"), &silent,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
    const auto environment = helper_environment(bus.environment());
    for (const QStringList& operation : {QStringList{"get", "webhost.cookie-key"}, QStringList{"check"},
                                         QStringList{"set", "spotify.oauth", SECRET}}) {
        const std::string out = helper(QStringList{"--call-timeout-ms=300"} + operation, environment);
        EXPECT_TRUE(out.starts_with("error timed out: the keyring did not answer in time")) << out;
    }
    EXPECT_FALSE(some_file_holds_the_secret(data.path()));
    connection.unregisterService(QStringLiteral("org.freedesktop.secrets"));
}

TEST_F(SecretServicePeer, with_no_secret_service_a_set_fails_and_nothing_is_written) {
    PrivateSessionBus bus;  // a session bus on which nothing offers secrets, nor can be started
    ASSERT_TRUE(bus.is_running());
    const std::string out = helper({"set", "spotify.oauth", SECRET}, helper_environment(bus.environment()));
    EXPECT_TRUE(
        out.starts_with("error unavailable: the secret was not stored: no Secret Service answers on the session bus"))
        << out;
    EXPECT_FALSE(some_file_holds_the_secret(data.path()));
}

TEST_F(SecretServicePeer, with_no_session_bus_a_set_fails_and_nothing_is_written) {
    QProcessEnvironment environment = helper_environment(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + QString::fromStdString((data / "no-such-bus").string()));
    environment.remove(QStringLiteral("DISPLAY"));
    const std::string out = helper({"set", "spotify.oauth", SECRET}, environment);
    EXPECT_TRUE(out.starts_with("error unavailable: the secret was not stored")) << out;
    EXPECT_FALSE(some_file_holds_the_secret(data.path()));
}

}  // namespace

#include "secret_service_peer_test.moc"
