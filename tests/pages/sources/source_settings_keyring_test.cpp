// A secret setting of a source through the desktop's real Secret Service: gnome-keyring-daemon with an
// unlocked test keyring on a private session bus. Saved from the card's form, the value is in the keyring
// and reads back, and it is in no stored value; once the keyring is gone, a save shows one error toast,
// keeps Save enabled and again stores nothing in the clear.
// One test per process: the session bus connection is made once per process, on the bus this test starts.

#include "framework/secrets/libsecret_backend.h"
#include "framework/tasks/spawn.h"
#include "pages/frame/page_fixture.h"
#include "pages/sources/source_settings.h"
#include "pages/sources/sources_page.h"
#include "persist/persist.h"
#include "plugins/source/plugin_table.h"
#include "plugins/store/plugin_store.h"
#include "private_session_bus.h"
#include "secrets/secrets.h"
#include "support/scoped_variable.h"
#include "support/stand_in_plugin.h"
#include "support/temp_folder.h"

#include <QProcess>

namespace tolvex::pages::testing {
namespace {

// A client id typed into a source's card is followed into a real keyring daemon and back. SetUp
// starts the daemon on the private bus, waits until its service name is taken and only then
// installs the backend that talks to it. The test saves one id while the daemon runs, stops the
// daemon and saves another, checking after each save the toast, the plug-in state and plain
// storage. The two ids differ, so the old value can be told from the refused one.
constexpr const char* KEYRING_SECRET = "cid-kept-9f3e1a";
constexpr const char* REFUSED_SECRET = "cid-refused-5b7c2d";

// It takes the place of "spotify" with a single secret field, so the test ids and the keyring
// entry in the test are built from "spotify" and "client_id".
class KeyringSource : public tolvex::testing::StandInPlugin {
public:
    KeyringSource() : StandInPlugin("spotify") {}
    plugins::AccountKind account_kind() const override { return plugins::AccountKind::BrowserAccount; }
    std::vector<plugins::ConfigField> config_fields() const override {
        return {{"client_id", "spotify.client_id", true, "spotify.client_id_help", "Client ID"}};
    }
};

class KeyringSettings : public PageTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.is_running()) << "dbus-daemon did not start";
        // The variable has to be set before the backend is created and anything connects, since
        // the connection is made to the address found here. The scoped value ends with the
        // fixture.
        m_bus_variable.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
        std::filesystem::create_directories(home / "run");
        // The XDG rules ask for a runtime folder that only its owner can use.
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        QProcessEnvironment environment = bus.environment();
        // These paths are set for the daemon's process alone and keep its files inside the
        // temporary home, away from the keyrings of whoever runs the test.
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "run").string()));
        keyring.setProcessEnvironment(environment);
        // The password on standard input creates and unlocks the test's "login" keyring.
        keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        ASSERT_TRUE(keyring.waitForStarted(5000)) << "gnome-keyring-daemon is not installed";
        keyring.write("test-password");
        // Closing the channel marks the end of the password; the daemon reads its standard input
        // up to there.
        keyring.closeWriteChannel();
        // A started process has not yet claimed its bus name, so the first keyring call could come
        // too early without this wait.
        ASSERT_TRUE(bus.wait_for_name("org.freedesktop.secrets")) << keyring.readAllStandardError().toStdString();
        secrets::install_secret_backend(std::make_shared<fw::secrets::LibsecretBackend>(), "tolvex-keyring-test");
    }

    void TearDown() override {
        secrets::clear_secret_backend();
        stop_keyring();
    }

    // Both the test and TearDown call this, so a daemon that is already stopped is simply left
    // alone. One that ignores the polite request for three seconds is killed, and the last wait
    // collects the process.
    void stop_keyring() {
        if (keyring.state() == QProcess::NotRunning)
            return;
        keyring.terminate();
        if (!keyring.waitForFinished(3000))
            keyring.kill();
        keyring.waitForFinished(3000);
    }

    void save_client_id(std::string_view text) {
        h.focus(h.find(by_test_id("source-setting-spotify-client_id")));
        // Forty presses are more than the 15 characters of the first id, so the second save starts
        // from an empty field as well.
        for (int i = 0; i < 40; ++i)
            h.key("backspace");
        h.type_text(text);
        h.settle();
        press("source-setting-spotify-client_id-save");
        // The press only starts the write to the keyring; the task must run to its end before the
        // toast and the state can be checked.
        h.clock().run_until_idle();
        h.settle();
    }

    std::optional<std::string> read_back(const std::string& name) {
        // There are three layers: the outer optional is empty until the task finishes, the result
        // inside it holds a value or an error, and that value is itself empty when the entry
        // doesn't exist. Only the first two cases fail the check below.
        std::optional<secrets::SecretRead> out;
        (void)fw::tasks::spawn_local([&out, name]() -> fw::tasks::Task<> { out = co_await secrets::secret_get(name); });
        h.clock().run_until_idle();
        EXPECT_TRUE(out.has_value() && out->has_value());
        return out && *out ? **out : std::nullopt;
    }

    tolvex::testing::PrivateSessionBus bus;
    std::optional<tolvex::testing::ScopedVariable> m_bus_variable;
    tolvex::testing::TempFolder home{"tolvex-keyring-home"};
    QProcess keyring;
    KeyringSource source;
    plugins::ScopedPluginStandIn in_table{source};
};

TEST_F(KeyringSettings, a_secret_setting_round_trips_through_the_keyring_and_never_lands_in_storage) {
    init_stores();
    mount_page(sources_page);
    h.advance(std::chrono::milliseconds(600));

    save_client_id(KEYRING_SECRET);
    ASSERT_EQ(toasts.seen.size(), 1u) << "one confirmation";
    EXPECT_EQ(toasts.seen.front().text, "Saved to the secure store");
    EXPECT_EQ(read_back(secrets::field_entry_name("spotify", "client_id")), std::optional<std::string>(KEYRING_SECRET));
    EXPECT_EQ(plugins::plugin_state("spotify").values.at("client_id"), KEYRING_SECRET);
    EXPECT_FALSE(persist::persist_load_string("tolvex.plugin.spotify.client_id").has_value()) << "never in the clear";
    EXPECT_FALSE(is_disabled("source-sign-in-spotify")) << "the client id enables the browser sign-in";

    // Only the daemon goes; the bus keeps running, so the next save reaches a bus on which nobody
    // offers the secret service.
    stop_keyring();
    save_client_id(REFUSED_SECRET);
    ASSERT_EQ(toasts.seen.size(), 2u);
    EXPECT_EQ(toasts.seen.back().kind, kit::ToastKind::Error);
    // The error text must not repeat the refused id, as a toast is readable on screen.
    EXPECT_EQ(toasts.seen.back().text.find(REFUSED_SECRET), std::string::npos) << toasts.seen.back().text;
    EXPECT_FALSE(is_disabled("source-setting-spotify-client_id-save")) << "the text can be saved again";
    EXPECT_EQ(plugins::plugin_state("spotify").values.at("client_id"), KEYRING_SECRET) << "the store keeps the old";
    EXPECT_FALSE(persist::persist_load_string("tolvex.plugin.spotify.client_id").has_value()) << "no fallback";
}

}  // namespace
}  // namespace tolvex::pages::testing
