/*
 * Keeps one media state for the system's controls and tells the backend which parts of it changed.
 * Each record from the program is cleaned, compared with the stored state, stored, and handed on
 * with change flags; volume and capabilities take shorter paths to the same hand-over. Between
 * publishes the backend can ask for the position, which is worked out from the last one and the
 * clock. The comparisons need the old state, so it is overwritten only after all of them.
 */
#include "framework/desktop/media_controls.h"

#include "framework/core/engine_thread.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace framework::desktop {

namespace {

// A steady clock, so that setting the system time cannot move the playing position.
double steady_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Other programs fetch the cover: only web addresses with a host and local files are handed on. A
// local cover is often kept as a plain absolute path; it goes out as a file: address.
std::string shareable_art_url(const std::string& address) {
    // An empty result means no cover is handed on.
    if (address.empty() || address.size() > 8192)
        return {};
    if (address.front() == '/')
        return QUrl::fromLocalFile(QString::fromStdString(address)).toString(QUrl::FullyEncoded).toStdString();
    // An address that strict parsing rejects has an empty scheme and so falls through to the empty
    // result.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty())
        return url.toString(QUrl::FullyEncoded).toStdString();
    if (scheme == QStringLiteral("file") && url.host().isEmpty() && url.path().startsWith('/'))
        return url.toString(QUrl::FullyEncoded).toStdString();
    return {};
}

// A paused or playing record counts as an item even when it has no title.
bool is_empty_record(const NowPlaying& record) {
    return record.stopped && record.title.empty() && record.artist.empty() && record.album.empty() &&
           record.duration == 0;
}

// Both records must have been through the cleaning in hand_over_record; a raw cover path would
// never equal its stored file: form.
bool same_item_fields(const NowPlaying& a, const NowPlaying& b) {
    return a.title == b.title && a.artist == b.artist && a.album == b.album && a.duration == b.duration &&
           a.art_url == b.art_url;
}

PlaybackState playback_of(const NowPlaying& record) {
    if (record.stopped)
        return PlaybackState::Stopped;
    return record.playing ? PlaybackState::Playing : PlaybackState::Paused;
}

}  // namespace

// The position source captures `this`, so the object must stay where it is until the destructor
// clears the source. The backend is shared and may live longer.
MediaControls::MediaControls(std::shared_ptr<MediaControlsBackend> backend, MediaClock clock)
    : m_backend(std::move(backend)), m_clock(clock ? std::move(clock) : MediaClock(steady_ms)) {
    m_position_at_ms = m_clock();
    m_state.capabilities = effective_capabilities(m_state.now_playing, false);
    m_backend->set_position_source([this] { return live_position_us(); });
}

MediaControls::~MediaControls() {
    m_backend->set_position_source({});
}

// Published at 10 s and playing, 2500 ms later this gives 12,500,000 µs; with a duration of 12 s
// it stops at 12,000,000. A duration of 0 means unknown and sets no upper limit.
std::int64_t MediaControls::live_position_us() const {
    // Stopped has no position: the program keeps one to resume from, but nothing is open there.
    if (m_state.playback == PlaybackState::Stopped)
        return 0;
    double position_us = static_cast<double>(m_state.position_us);
    if (m_state.playback == PlaybackState::Playing)
        position_us += (m_clock() - m_position_at_ms) * 1000.0;
    if (m_state.now_playing.duration > 0)
        position_us = std::min(position_us, m_state.now_playing.duration * 1e6);
    return static_cast<std::int64_t>(std::max(position_us, 0.0));
}

// Narrows what the program allows to what the item permits: without an item there is no play,
// pause or seek, and without a known duration no seek.
MediaCapabilities MediaControls::effective_capabilities(const NowPlaying& record, bool has_item) const {
    MediaCapabilities capabilities = m_program_capabilities;
    if (!has_item) {
        capabilities.can_play = false;
        capabilities.can_pause = false;
    }
    capabilities.can_seek = capabilities.can_seek && has_item && record.duration > 0;
    return capabilities;
}

void MediaControls::publish(const NowPlaying& record, std::uint64_t position_ms) {
    core::require_engine_thread();
    hand_over_record(record, position_ms, Jump::Measured);
}

void MediaControls::seeked(const NowPlaying& record, std::uint64_t position_ms) {
    core::require_engine_thread();
    hand_over_record(record, position_ms, Jump::Seek);
}

void MediaControls::hand_over_record(const NowPlaying& published, std::uint64_t position_ms, Jump jump) {
    NowPlaying record = published;
    record.art_url = shareable_art_url(record.art_url);
    // NaN, infinite and negative durations become 0, the value for an unknown length.
    record.duration = std::isfinite(record.duration) && record.duration > 0 ? record.duration : 0;
    const double now = m_clock();

    // Where steady playback since the last publish puts the position, before this publish moves it.
    const double expected_ms = static_cast<double>(m_state.position_us) / 1000.0 +
                               (m_state.playback == PlaybackState::Playing ? now - m_position_at_ms : 0.0);

    MediaChanges changes = static_cast<MediaChanges>(MediaChange::None);
    const bool has_item = !is_empty_record(record);
    const bool item_changed = has_item != m_state.has_item() || !same_item_fields(record, m_state.now_playing);
    // The first publish sets every flag but Seeked, as there is nothing to compare with. A new
    // item gets the next serial, and no item gets 0; a record with the same fields keeps its
    // serial.
    if (!m_has_published || item_changed) {
        changes = changes | MediaChange::Metadata;
        m_state.item_serial = has_item ? ++m_last_serial : 0;
    }
    const PlaybackState playback = playback_of(record);
    if (!m_has_published || playback != m_state.playback)
        changes = changes | MediaChange::Playback;
    const MediaCapabilities capabilities = effective_capabilities(record, has_item);
    if (!m_has_published || capabilities != m_state.capabilities)
        changes = changes | MediaChange::Capabilities;
    const bool is_same_item = m_has_published && !has_change(changes, MediaChange::Metadata) && has_item &&
                              playback_of(record) != PlaybackState::Stopped;
    // Playing from 10,000 ms, a publish 3000 ms later is expected at 13,000: 13,050 is off by 50,
    // and 10,000 by 3000. The distance counts in both directions. While paused, the expected
    // position stays put.
    const bool jumped = std::abs(static_cast<double>(position_ms) - expected_ms) > SEEK_THRESHOLD_MS;
    // An announced seek is reported however short it is, but a new item or a stopped one never
    // counts as a seek.
    if (is_same_item && (jump == Jump::Seek || jumped))
        changes = changes | MediaChange::Seeked;

    m_state.now_playing = std::move(record);
    m_state.playback = playback;
    m_state.capabilities = capabilities;
    // Capped so that the multiplication by 1000 cannot overflow the signed 64-bit value.
    const std::uint64_t capped_ms = std::min<std::uint64_t>(position_ms, INT64_MAX / 1000);
    m_state.position_us = static_cast<std::int64_t>(capped_ms) * 1000;
    // Uses the same clock reading as the comparison, so no time is lost between the two.
    m_position_at_ms = now;
    m_has_published = true;
    hand_over(changes);
}

void MediaControls::set_volume(double volume) {
    core::require_engine_thread();
    // 1.5 becomes 1 and -0.2 becomes 0; NaN and infinities become full volume.
    const double clamped = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    if (clamped == m_state.volume)
        return;
    m_state.volume = clamped;
    hand_over(static_cast<MediaChanges>(MediaChange::Volume));
}

void MediaControls::set_capabilities(MediaCapabilities capabilities) {
    core::require_engine_thread();
    // Stored even when nothing is sent: seeking allowed while no item is open takes effect once a
    // record with a duration is published.
    m_program_capabilities = capabilities;
    const MediaCapabilities effective = effective_capabilities(m_state.now_playing, m_state.has_item());
    if (effective == m_state.capabilities)
        return;
    m_state.capabilities = effective;
    hand_over(static_cast<MediaChanges>(MediaChange::Capabilities));
}

// Callers store the new state first, so it stays current even when the backend is unavailable and
// nothing is sent.
void MediaControls::hand_over(MediaChanges changes) {
    if (changes == static_cast<MediaChanges>(MediaChange::None) || !m_backend->is_available())
        return;
    m_backend->publish(m_state, changes);
}

}  // namespace framework::desktop
