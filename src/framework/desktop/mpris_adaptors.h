#pragma once
// The two D-Bus interfaces of an MPRIS 2 player: org.mpris.MediaPlayer2 (identity, raise) and
// org.mpris.MediaPlayer2.Player (status, metadata, position, the transport methods and Seeked).
// Reads come from the shared session state; every method call, and a write of Volume, becomes a media
// command on the queue, and only when the published capabilities allow it, as MPRIS asks. A call never
// touches the player.
// Engine thread (QtDBus delivers calls on the thread of the exported object).

#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_session_state.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <string>

namespace framework::desktop {

// What both interfaces read, owned by the MPRIS backend.
struct MprisShared {
    MediaSessionState state;
    std::function<std::int64_t()> position_source;
    MediaCommandQueue* commands = nullptr;
    QString identity;
    QString desktop_entry;
    QString track_path_prefix;  // "/<name>/track/"; the serial follows

    // The current item's object path, or MPRIS's NoTrack path.
    QDBusObjectPath track_path() const;
    QVariantMap metadata() const;
    QString playback_status() const;
    std::int64_t position_us() const;
    void push(MediaCommand command) const;
};

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ can_quit)
    Q_PROPERTY(bool CanRaise READ can_raise)
    Q_PROPERTY(bool HasTrackList READ has_track_list)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktop_entry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supported_uri_schemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supported_mime_types)

public:
    MprisRootAdaptor(QObject* parent, const MprisShared* shared);

    bool can_quit() const { return false; }
    bool can_raise() const { return true; }
    bool has_track_list() const { return false; }
    QString identity() const { return m_shared->identity; }
    QString desktop_entry() const { return m_shared->desktop_entry; }
    QStringList supported_uri_schemes() const { return {}; }
    QStringList supported_mime_types() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    const MprisShared* m_shared;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playback_status)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE set_volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ can_go_next)
    Q_PROPERTY(bool CanGoPrevious READ can_go_previous)
    Q_PROPERTY(bool CanPlay READ can_play)
    Q_PROPERTY(bool CanPause READ can_pause)
    Q_PROPERTY(bool CanSeek READ can_seek)
    Q_PROPERTY(bool CanControl READ can_control)

public:
    MprisPlayerAdaptor(QObject* parent, const MprisShared* shared);

    QString playback_status() const { return m_shared->playback_status(); }
    double rate() const { return 1.0; }
    QVariantMap metadata() const { return m_shared->metadata(); }
    double volume() const { return m_shared->state.volume; }
    // A desktop's volume slider or `playerctl volume`: the program's own volume writer takes it (and
    // clamps it); the change comes back as a publish, announced with PropertiesChanged.
    void set_volume(double volume);
    qlonglong position() const { return m_shared->position_us(); }
    bool can_go_next() const { return capabilities().can_control && capabilities().can_go_next; }
    bool can_go_previous() const { return capabilities().can_control && capabilities().can_go_previous; }
    bool can_play() const { return capabilities().can_control && capabilities().can_play; }
    bool can_pause() const { return capabilities().can_control && capabilities().can_pause; }
    bool can_seek() const { return capabilities().can_control && capabilities().can_seek; }
    bool can_control() const { return capabilities().can_control; }

    // The player interface's properties as PropertiesChanged carries them.
    QVariantMap changed_properties(MediaChanges changes) const;

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track_id, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    const MediaCapabilities& capabilities() const { return m_shared->state.capabilities; }

    const MprisShared* m_shared;
};

}  // namespace framework::desktop
