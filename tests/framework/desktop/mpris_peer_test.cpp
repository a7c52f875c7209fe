// The MPRIS player on a private session bus, as playerctl sees it: it is listed, shows what was
// published, and its commands reach the program's queue as the right media commands; a position jump
// emits Seeked while steady publishing emits nothing at all.

#include "engine_test.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/desktop/mpris_backend.h"
#include "private_session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace framework::desktop;
using tolvex::testing::run_process;
using tolvex::testing::spin_until;

// Listens on a second connection, as a desktop shell would.
class Observer : public QObject {
    Q_OBJECT

public:
    std::vector<qlonglong> seeked;
    // One map for each announcement, in order of arrival, so tests can wait for a count and then
    // look at the newest index.
    std::vector<QVariantMap> changed;

public slots:
    void on_seeked(qlonglong position) { seeked.push_back(position); }
    void on_properties_changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        // PropertiesChanged is one signal for all interfaces at the object's path. Without this
        // check a change on another interface would upset the counts the tests wait for.
        if (interface == QStringLiteral("org.mpris.MediaPlayer2.Player"))
            changed.push_back(properties);
    }
};

NowPlaying record(bool playing = true) {
    NowPlaying now;
    now.title = "Blue in Green";
    now.artist = "Miles Davis";
    now.album = "Kind of Blue";
    // The half second shows that the length is converted as a fraction: 337.5 s must read
    // 337'500'000 µs on the bus.
    now.duration = 337.5;
    now.playing = playing;
    now.stopped = false;
    return now;
}

class MprisPeer : public tolvex::testing::EngineThreadTest {
protected:
    // A failed ASSERT here ends the setup early. gtest then skips the test body but still runs
    // TearDown, which therefore has to cope with members that were never filled.
    void SetUp() override {
        EngineThreadTest::SetUp();
        bus = std::make_unique<tolvex::testing::PrivateSessionBus>();
        ASSERT_TRUE(bus->is_running()) << "dbus-daemon did not start";
        connection = bus->connect(QStringLiteral("player"));
        ASSERT_TRUE(connection.isConnected());
        auto created = MprisBackend::create(connection, MprisIdentity{"tolvex", "Tolvex", "app.tolvex.player"}, queue);
        ASSERT_TRUE(created) << created.error().message;
        backend = *created;
        controls = std::make_unique<MediaControls>(backend, [this] { return now_ms; });
    }

    // Takes things down in reverse order of use: the controls, the backend they publish to, the
    // connections, then the bus itself. Connections are closed by name, and a name that was never
    // opened is no problem, so tests without an observer need no special case.
    void TearDown() override {
        controls.reset();
        backend.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
        bus.reset();
        EngineThreadTest::TearDown();
    }

    // Runs the real playerctl in the private bus's environment, so it finds this player and not
    // one in the user's own session. The output keeps its trailing newline, which is why expected
    // texts end in \n.
    std::string playerctl(const QStringList& arguments) {
        const auto result = run_process(QStringLiteral("playerctl"), arguments, bus->environment());
        EXPECT_TRUE(result.has_finished);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }

    // The commands that arrive within a few seconds, after the first one.
    std::vector<MediaCommand> wait_for_commands() {
        std::vector<MediaCommand> received;
        // The result is not checked: after a timeout the list comes back empty, and the caller's
        // check of its size fails the test.
        spin_until([&] {
            for (const auto& command : queue.drain())
                received.push_back(command);
            return !received.empty();
        });
        // A second round picks up anything that followed the first command. Without it, a size of
        // 1 could merely mean that the wait stopped too early to see a duplicate.
        tolvex::testing::drain_events();
        for (const auto& command : queue.drain())
            received.push_back(command);
        return received;
    }

    std::unique_ptr<tolvex::testing::PrivateSessionBus> bus;
    // QDBusConnection has no default constructor, so it starts under a name that is not open and
    // is replaced in SetUp.
    QDBusConnection connection{QStringLiteral("unset")};
    // Declared ahead of the backend, which is created with it, so that it is destroyed later.
    MediaCommandQueue queue;
    std::shared_ptr<MprisBackend> backend;
    double now_ms = 5000;
    std::unique_ptr<MediaControls> controls;
};

TEST_F(MprisPeer, playerctl_lists_the_player_and_shows_what_was_published) {
    controls->publish(record(), 42'000);
    EXPECT_EQ(backend->bus_name(), "org.mpris.MediaPlayer2.tolvex");
    EXPECT_EQ(playerctl({"-l"}), "tolvex\n");
    // The length is in microseconds, as MPRIS has it. The track id ends in 1 because this is the
    // first item published, and playerctl prints an object path in quotes.
    EXPECT_EQ(playerctl({"-p", "tolvex", "metadata", "--format",
                         "{{xesam:title}}|{{xesam:artist}}|{{xesam:album}}|{{mpris:length}}|{{mpris:trackid}}"}),
              "Blue in Green|Miles Davis|Kind of Blue|337500000|'/tolvex/track/1'\n");
    EXPECT_EQ(playerctl({"-p", "tolvex", "status"}), "Playing\n");
    // Nothing is published after this step, so the position has to be worked out when asked for:
    // 42 s plus 1.5 s is 43.5 s.
    now_ms += 1500;
    // playerctl adds the moment its own call took; the player's clock stood still.
    EXPECT_NEAR(std::stod(playerctl({"-p", "tolvex", "position"})), 43.5, 0.05);
    controls->set_volume(0.8);
    EXPECT_EQ(playerctl({"-p", "tolvex", "volume"}), "0.800000\n");
}

TEST_F(MprisPeer, a_stopped_item_reads_stopped_at_no_position) {
    NowPlaying kept = record(false);
    // Not playing would read as Paused by itself; stopped takes precedence. The item is kept, so
    // its title still shows, while the 87 s passed in are not.
    kept.stopped = true;
    controls->publish(kept, 87'000);
    EXPECT_EQ(playerctl({"-p", "tolvex", "status"}), "Stopped\n");
    EXPECT_EQ(playerctl({"-p", "tolvex", "metadata", "xesam:title"}), "Blue in Green\n");
    EXPECT_EQ(std::stod(playerctl({"-p", "tolvex", "position"})), 0.0);
}

TEST_F(MprisPeer, a_volume_change_is_announced_and_next_and_previous_follow_the_capabilities) {
    Observer observer;
    QDBusConnection client = bus->connect(QStringLiteral("observer"));
    // The empty service name accepts the signal from any sender at this path. connect() returns
    // false if the slot's signature does not fit, hence the assert.
    ASSERT_TRUE(client.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                               QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                               &observer, SLOT(on_properties_changed(QString, QVariantMap, QStringList))));
    controls->publish(record(), 42'000);
    // Waiting for the first announcement keeps it apart from the volume's, so index 1 below is the
    // volume change.
    ASSERT_TRUE(spin_until([&] { return observer.changed.size() == 1; }));
    controls->set_volume(0.25);
    ASSERT_TRUE(spin_until([&] { return observer.changed.size() == 2; }));
    // Compares the whole map, so a volume change that also announced other properties would fail.
    EXPECT_EQ(observer.changed[1], (QVariantMap{{QStringLiteral("Volume"), 0.25}}));

    MediaCapabilities none_current;
    none_current.can_go_next = false;
    none_current.can_go_previous = false;
    controls->set_capabilities(none_current);
    ASSERT_TRUE(spin_until([&] { return observer.changed.size() == 3; }));
    EXPECT_EQ(observer.changed[2].value(QStringLiteral("CanGoNext")), false);
    EXPECT_EQ(observer.changed[2].value(QStringLiteral("CanGoPrevious")), false);
    // A volume write still reaches the player, as a command.
    playerctl({"-p", "tolvex", "volume", "0.5"});
    const auto received = wait_for_commands();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, MediaCommandKind::SetVolume);
}

struct CommandCase {
    std::string_view name;
    QStringList arguments;
    MediaCommandKind kind;
    // In the unit of the command: seconds for the seeks, a fraction of full volume for SetVolume,
    // and 0 for kinds that carry no value.
    double value;
};

// Both relative moves become SeekBy, with the sign giving the direction: "3-" arrives as -3. An
// absolute position becomes SeekTo.
const CommandCase COMMAND_CASES[] = {
    {"play_pause", {"play-pause"}, MediaCommandKind::Toggle, 0},
    {"next", {"next"}, MediaCommandKind::Next, 0},
    {"previous", {"previous"}, MediaCommandKind::Previous, 0},
    {"play", {"play"}, MediaCommandKind::Play, 0},
    {"pause", {"pause"}, MediaCommandKind::Pause, 0},
    {"stop", {"stop"}, MediaCommandKind::Stop, 0},
    {"position_to", {"position", "12.3456"}, MediaCommandKind::SeekTo, 12.3456},
    {"position_forward", {"position", "5+"}, MediaCommandKind::SeekBy, 5},
    {"position_back", {"position", "3-"}, MediaCommandKind::SeekBy, -3},
    {"volume", {"volume", "0.3"}, MediaCommandKind::SetVolume, 0.3},
};

class MprisCommand : public MprisPeer, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MprisCommand, reaches_the_program_as_the_right_media_command) {
    // The position commands need an item with a known duration, so a track is published before any
    // command is sent.
    controls->publish(record(), 42'000);
    QStringList arguments{"-p", "tolvex"};
    arguments += GetParam().arguments;
    playerctl(arguments);
    const auto received = wait_for_commands();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, GetParam().kind);
    // Positions cross the bus as whole microseconds, so 12.3456 s travels as 12'345'600 and is
    // turned back into seconds. The tolerance of ten microseconds absorbs the rounding.
    EXPECT_NEAR(received[0].value, GetParam().value, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Mpris, MprisCommand, ::testing::ValuesIn(COMMAND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MprisPeer, a_position_for_a_stale_track_is_ignored) {
    controls->publish(record(), 42'000);
    NowPlaying next = record();
    next.title = "All Blues";
    // The new title makes a second item, so /tolvex/track/1 now names the one before it.
    controls->publish(next, 0);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.tolvex"), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("SetPosition"));
    // Built by hand because the call has to carry an id that is no longer current. The position is
    // 10 s, well within the track, so only the id can be the reason to ignore it.
    call << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/tolvex/track/1"))) << qlonglong(10'000'000);
    QDBusConnection client = bus->connect(QStringLiteral("observer"));
    // The player answers from this same process, so the wait must keep the event loop running. A
    // plain blocking call would hold up the object that has to reply.
    const QDBusMessage reply = client.call(call, QDBus::BlockWithGui);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    // Serves as a marker: it is sent after the stale call was answered, so a seek wrongly queued
    // would already be there and make the count 2.
    playerctl({"-p", "tolvex", "next"});
    const auto received = wait_for_commands();
    ASSERT_EQ(received.size(), 1u) << "only the later next arrives";
    EXPECT_EQ(received[0].kind, MediaCommandKind::Next);
}

TEST_F(MprisPeer, a_position_jump_emits_seeked_and_steady_publishing_emits_nothing) {
    Observer observer;
    QDBusConnection client = bus->connect(QStringLiteral("observer"));
    ASSERT_TRUE(client.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                               QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), &observer,
                               SLOT(on_seeked(qlonglong))));
    ASSERT_TRUE(client.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                               QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                               &observer, SLOT(on_properties_changed(QString, QVariantMap, QStringList))));

    controls->publish(record(), 42'000);
    ASSERT_TRUE(spin_until([&] { return observer.changed.size() == 1; }));
    EXPECT_EQ(observer.changed[0].value(QStringLiteral("PlaybackStatus")).toString(), "Playing");

    // Clock and position advance by the same 1000 ms each time, so the drift stays at zero.
    for (int second = 1; second <= 3; ++second) {
        now_ms += 1000;
        controls->publish(record(), 42'000 + 1000 * second);
    }
    now_ms += 1000;
    // After three steady seconds and one more the clock predicts 46'000, so 120'000 is a jump of
    // 74 s.
    controls->publish(record(), 120'000);
    // Signals from one sender arrive in order: anything the steady publishes sent would come first.
    ASSERT_TRUE(spin_until([&] { return !observer.seeked.empty(); }));
    EXPECT_EQ(observer.seeked, std::vector<qlonglong>{120'000'000});
    // The jump is told by Seeked alone; no property announcement goes with it.
    EXPECT_EQ(observer.changed.size(), 1u);

    // The clock has not moved and the position is the same, so the pause is a change of status
    // without a second Seeked.
    controls->publish(record(false), 120'000);
    ASSERT_TRUE(spin_until([&] { return observer.changed.size() == 2; }));
    EXPECT_EQ(observer.changed[1].value(QStringLiteral("PlaybackStatus")).toString(), "Paused");
    EXPECT_EQ(observer.seeked.size(), 1u);
}

}  // namespace

#include "mpris_peer_test.moc"
