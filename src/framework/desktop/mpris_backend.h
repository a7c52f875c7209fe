#pragma once
// MprisBackend: the system's media controls on Linux, as an MPRIS 2 player on the session bus
// ("org.mpris.MediaPlayer2.<name>" at /org/mpris/MediaPlayer2). Desktop shells, media keys and
// playerctl read what is published and call its methods, which become media commands on the queue.
// Changes are announced with PropertiesChanged and jumps with Seeked, as publishing says.
// Engine thread.

#include "framework/desktop/desktop_error.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls_backend.h"
#include "framework/desktop/mpris_connection.h"

#include <QDBusConnection>

#include <expected>
#include <memory>
#include <string>

class QObject;

namespace framework::desktop {

struct MprisShared;
class MprisPlayerAdaptor;

struct MprisIdentity {
    std::string bus_name_suffix;  // "tolvex" gives "org.mpris.MediaPlayer2.tolvex"; letters, digits, '_'
    std::string identity;         // the player's name shown by desktops: "Tolvex"
    std::string desktop_entry;    // the desktop entry's base name, usually the application identifier
};

class MprisBackend final : public MediaControlsBackend {
public:
    // Exports the player on a connection of its own that `connect` makes (again whenever it is lost:
    // see MprisConnection) and takes its name; when another process holds the name, takes
    // "<name>.instance<pid>" as MPRIS suggests. Fails with `unavailable` when the bus is not
    // connected or no name can be had, `invalid` for a suffix that is not a bus name element.
    [[nodiscard]] static std::expected<std::shared_ptr<MprisBackend>, DesktopError> create(
        MprisConnection::Connect connect, const MprisIdentity& identity, MediaCommandQueue& commands);
    // The same on `bus` alone, which is not made again once lost.
    [[nodiscard]] static std::expected<std::shared_ptr<MprisBackend>, DesktopError> create(
        QDBusConnection bus, const MprisIdentity& identity, MediaCommandQueue& commands);
    ~MprisBackend() override;

    std::string bus_name() const { return m_bus_name; }

    bool is_available() const override { return true; }
    void set_position_source(std::function<std::int64_t()> source) override;
    void publish(const MediaSessionState& state, MediaChanges changes) override;

private:
    MprisBackend();
    // Exports the object and takes the name on a fresh connection.
    bool attach(QDBusConnection& bus);

    std::unique_ptr<MprisConnection> m_connection;
    std::unique_ptr<MprisShared> m_shared;
    std::unique_ptr<QObject> m_object;  // exported at /org/mpris/MediaPlayer2; owns the adaptors
    MprisPlayerAdaptor* m_player = nullptr;
    std::string m_bus_name;
    QString m_wanted_name;
    std::string m_attach_error;  // why the last attach failed
};

}  // namespace framework::desktop
