/*
 * Translates between the session state and MPRIS. MprisShared builds the D-Bus values on demand
 * from the state last stored in it, and both adaptors read them through one const pointer. The
 * player's transport slots check a capability and push a command without changing that state, so a
 * desktop sees the effect only once a new state is stored. Times are microseconds on the bus and
 * seconds in the commands.
 */
#include "framework/desktop/mpris_adaptors.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"

#include <cmath>

namespace framework::desktop {

namespace {
const QString NO_TRACK_PATH = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}  // namespace

// The serial makes the path unique to the item: prefix "/tolvex/track/" and serial 7 give
// "/tolvex/track/7". SetPosition compares against this path, so a request made for an earlier item
// no longer matches.
QDBusObjectPath MprisShared::track_path() const {
    if (!state.has_item())
        return QDBusObjectPath(NO_TRACK_PATH);
    return QDBusObjectPath(track_path_prefix + QString::number(state.item_serial));
}

// The track id is present even without an item; the other entries are left out when the record has
// nothing for them, so a desktop does not show blank fields.
QVariantMap MprisShared::metadata() const {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(track_path()));
    if (!state.has_item())
        return metadata;
    const NowPlaying& record = state.now_playing;
    if (!record.title.empty())
        metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(record.title));
    // MPRIS defines the artist as a list of strings, so even a single name is wrapped in one.
    if (!record.artist.empty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(record.artist)});
    if (!record.album.empty())
        metadata.insert(QStringLiteral("xesam:album"), QString::fromStdString(record.album));
    // The cast makes the value a signed 64-bit integer on the bus, as MPRIS expects: 215.5 s is
    // sent as 215500000.
    if (record.duration > 0)
        metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(state.duration_us()));
    if (!record.art_url.empty())
        metadata.insert(QStringLiteral("mpris:artUrl"), QString::fromStdString(record.art_url));
    return metadata;
}

QString MprisShared::playback_status() const {
    switch (state.playback) {
        case PlaybackState::Playing:
            return QStringLiteral("Playing");
        case PlaybackState::Paused:
            return QStringLiteral("Paused");
        case PlaybackState::Stopped:
            return QStringLiteral("Stopped");
    }
    // Reached only for a value outside the enum. With no default case above, the compiler can warn
    // when a new enumerator is not handled.
    return QStringLiteral("Stopped");
}

// Without a source this answers the position of the last publish, which stands still between
// publishes.
std::int64_t MprisShared::position_us() const {
    return position_source ? position_source() : state.position_us;
}

// A full queue loses the command, and the D-Bus caller is not told. `commands` must be set before
// a call can arrive.
void MprisShared::push(MediaCommand command) const {
    if (!commands->push(command))
        log::debug(DESKTOP_LOG_TARGET, "media command dropped: the queue is full");
}

MprisRootAdaptor::MprisRootAdaptor(QObject* parent, const MprisShared* shared)
    : QDBusAbstractAdaptor(parent), m_shared(shared) {}

void MprisRootAdaptor::Raise() {
    m_shared->push({MediaCommandKind::Raise, 0});
}

void MprisRootAdaptor::Quit() {
    // CanQuit is false: the media controls never end the program.
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, const MprisShared* shared)
    : QDBusAbstractAdaptor(parent), m_shared(shared) {}

// Reads the values from the shared state, so the new state must be stored first. Seeked has no
// entry here, and a publish with only that change yields an empty map. Position and CanControl are
// left out because MPRIS does not announce them through PropertiesChanged.
QVariantMap MprisPlayerAdaptor::changed_properties(MediaChanges changes) const {
    QVariantMap changed;
    if (has_change(changes, MediaChange::Metadata))
        changed.insert(QStringLiteral("Metadata"), metadata());
    if (has_change(changes, MediaChange::Playback))
        changed.insert(QStringLiteral("PlaybackStatus"), playback_status());
    if (has_change(changes, MediaChange::Volume))
        changed.insert(QStringLiteral("Volume"), volume());
    // The five go together because can_control masks each of them, so one flag can change them
    // all.
    if (has_change(changes, MediaChange::Capabilities)) {
        changed.insert(QStringLiteral("CanGoNext"), can_go_next());
        changed.insert(QStringLiteral("CanGoPrevious"), can_go_previous());
        changed.insert(QStringLiteral("CanPlay"), can_play());
        changed.insert(QStringLiteral("CanPause"), can_pause());
        changed.insert(QStringLiteral("CanSeek"), can_seek());
    }
    return changed;
}

// A D-Bus double may be NaN or infinite, and NaN would pass through an ordinary clamp, so it is
// stopped here.
void MprisPlayerAdaptor::set_volume(double volume) {
    if (can_control() && std::isfinite(volume))
        m_shared->push({MediaCommandKind::SetVolume, volume});
}

void MprisPlayerAdaptor::Next() {
    if (can_go_next())
        m_shared->push({MediaCommandKind::Next, 0});
}

void MprisPlayerAdaptor::Previous() {
    if (can_go_previous())
        m_shared->push({MediaCommandKind::Previous, 0});
}

void MprisPlayerAdaptor::Pause() {
    if (can_pause())
        m_shared->push({MediaCommandKind::Pause, 0});
}

// One of the two is enough, since a toggle may mean either.
void MprisPlayerAdaptor::PlayPause() {
    if (can_play() || can_pause())
        m_shared->push({MediaCommandKind::Toggle, 0});
}

void MprisPlayerAdaptor::Stop() {
    if (can_control())
        m_shared->push({MediaCommandKind::Stop, 0});
}

void MprisPlayerAdaptor::Play() {
    if (can_play())
        m_shared->push({MediaCommandKind::Play, 0});
}

// The offset is relative and may be negative: -5000000 becomes -5.0 s.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    if (can_seek())
        m_shared->push({MediaCommandKind::SeekBy, static_cast<double>(offset) / 1e6});
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track_id, qlonglong position) {
    // MPRIS: a stale track id (the item changed meanwhile) or a position outside the item is ignored.
    if (!can_seek() || track_id != m_shared->track_path() || position < 0 || position > m_shared->state.duration_us())
        return;
    // Both ends of the item are accepted: with a 200 s item, 0 to 200000000 passes, and 90000000
    // becomes 90.0 s.
    m_shared->push({MediaCommandKind::SeekTo, static_cast<double>(position) / 1e6});
}

void MprisPlayerAdaptor::OpenUri(const QString&) {
    // No URI schemes are offered (SupportedUriSchemes is empty), so there is nothing to open.
}

}  // namespace framework::desktop
