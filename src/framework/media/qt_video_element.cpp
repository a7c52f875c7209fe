#include "framework/media/qt_video_element.h"

#include "framework/core/engine_thread.h"
#include "framework/media/ffmpeg_file.h"
#include "framework/media/matroska_shift.h"
#include "framework/media/media_backend.h"
#include "framework/media/video_path.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <expected>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace framework::media {

namespace {

constexpr std::chrono::milliseconds MIN_INTERVAL{16};
constexpr std::chrono::milliseconds MAX_INTERVAL{10'000};

float seconds_of(qint64 ms) {
    return static_cast<float>(std::max<qint64>(ms, 0)) / 1000.0f;
}

// The checked file as a device for the player: opened by the system from the path's own bytes, so no
// name is ever turned into an address and back (Qt's FFmpeg back end hands a file address to FFmpeg
// percent-encoded, which names no file once the path holds anything but ASCII, a '#', a '%' or a '?').
// It may serve some bytes other than the file's own (a WebM presented from a point on).
class FileDevice final : public QIODevice {
public:
    FileDevice(int fd, std::uint64_t size, std::vector<BytePatch> patches)
        : m_fd(fd), m_size(size), m_patches(std::move(patches)) {}
    ~FileDevice() override { ::close(m_fd); }

    int fd() const { return m_fd; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(m_size); }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 at = pos();
        if (at < 0 || max_size <= 0)
            return at < 0 ? -1 : 0;
        ssize_t got = -1;
        do {
            got = ::pread(m_fd, data, static_cast<std::size_t>(max_size), at);
        } while (got < 0 && errno == EINTR);
        if (got > 0)
            apply_patches(m_patches, static_cast<std::uint64_t>(at), reinterpret_cast<std::uint8_t*>(data),
                          static_cast<std::size_t>(got));
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::vector<BytePatch> m_patches;
};

std::expected<std::unique_ptr<FileDevice>, std::string> device_over(int fd, std::vector<BytePatch> patches) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::unexpected(std::string(VIDEO_NOT_FILE_TEXT));
    }
    auto device = std::make_unique<FileDevice>(fd, static_cast<std::uint64_t>(status.st_size), std::move(patches));
    if (!device->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::unexpected(std::string(VIDEO_UNPLAYABLE_TEXT));
    return device;
}

std::expected<std::unique_ptr<FileDevice>, std::string> open_device(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(system_error_text(errno));
    return device_over(fd, {});
}

}  // namespace

QtVideoElement::QtVideoElement() : m_liveness(std::make_shared<Liveness>(Liveness{this})) {
    core::require_engine_thread();
    select_media_backend();
    m_context = std::make_unique<QObject>();
    m_sink = std::make_unique<QVideoSink>();
    m_player = std::make_unique<QMediaPlayer>();
    if (has_audio_output_device()) {
        m_audio = std::make_unique<QAudioOutput>();
        m_audio->setVolume(m_volume);
        m_player->setAudioOutput(m_audio.get());
    }
    m_player->setVideoSink(m_sink.get());
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(static_cast<int>(DEFAULT_TIME_UPDATE_INTERVAL.count()));

    QObject* context = m_context.get();
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, context,
                     [this](QMediaPlayer::MediaStatus status) { on_status(status); });
    QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, context,
                     [this](qint64 duration) { on_duration(duration); });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, context,
                     [this](QMediaPlayer::Error, const QString& text) {
                         fail(text.isEmpty() ? std::string(VIDEO_UNPLAYABLE_TEXT) : text.toStdString());
                     });
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, context,
                     [this](const QVideoFrame& frame) { on_frame(frame); });
    QObject::connect(m_timer.get(), &QTimer::timeout, context, [this] { on_tick(); });
}

QtVideoElement::~QtVideoElement() {
    m_liveness.reset();  // queued deliveries find the element gone
    m_context.reset();   // every connection goes with it
    m_timer->stop();
    m_player->stop();
}

void QtVideoElement::set_source(std::string path) {
    core::require_engine_thread();
    ++m_source_serial;  // what is queued for the previous source is dropped
    m_timer->stop();
    m_player->stop();
    m_has_source = false;
    m_is_loaded = false;
    m_has_failed = false;
    m_has_ended = false;
    m_header_duration = 0.0f;
    m_furthest = 0.0f;
    m_offset_seconds = 0.0;
    m_lead_in_seconds = 0.0;
    m_is_matroska = false;
    m_old_device.reset();
    m_reported_time.reset();
    auto checked = check_video_path(path);
    if (!checked) {
        m_player->setSource(QUrl());
        m_device.reset();
        fail(checked.error().message);
        return;
    }
    auto device = open_device(checked->path);
    if (!device) {
        m_player->setSource(QUrl());
        fail(std::move(device.error()));
        return;
    }
    m_has_source = true;
    m_header_duration = checked->duration_seconds;
    m_is_matroska = checked->container.find("matroska") != std::string::npos;
    m_url = QUrl::fromLocalFile(QString::fromStdString(checked->path));
    // The player lets go of the previous device before it is closed.
    m_player->setSourceDevice(device->get(), m_url);
    m_device = std::move(*device);
    if (!m_is_paused)
        m_player->play();
    m_timer->start();
}

void QtVideoElement::set_paused(bool is_paused) {
    m_is_paused = is_paused;
    if (!m_has_source || m_has_failed)
        return;
    if (is_paused) {
        m_player->pause();
    } else {
        // After the end of a file presented from a point on, it plays again from its own start.
        if (m_has_ended && m_offset_seconds + m_lead_in_seconds > 0.0)
            (void)present_from(0.0);
        m_has_ended = false;
        m_player->play();
    }
}

void QtVideoElement::set_volume(float volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (m_audio)
        m_audio->setVolume(m_volume);
}

void QtVideoElement::seek(double seconds) {
    if (!m_has_source || m_has_failed)
        return;
    const double ms = std::isfinite(seconds) ? std::max(seconds, 0.0) * 1000.0 : 0.0;
    // Qt holds a seek to the length it read from the streams, which Matroska never states there: such
    // a file is opened again presented from the point on.
    if (!(m_is_matroska && m_player->duration() <= 0 && present_from(ms / 1000.0))) {
        m_offset_seconds = 0.0;
        m_lead_in_seconds = 0.0;
        m_player->setPosition(static_cast<qint64>(std::min(ms, 9.0e15)));
    }
    m_has_ended = false;
    // The next look reports the new position even while paused.
    m_reported_time.reset();
}

bool QtVideoElement::present_from(double seconds) {
    auto* current = static_cast<FileDevice*>(m_device.get());
    const int fd = current->fd();
    const MatroskaReadAt read = [fd](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) -> std::int64_t {
        ssize_t got = -1;
        do {
            got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        return got;
    };
    auto shift = plan_matroska_shift(read, static_cast<std::uint64_t>(current->size()), seconds);
    if (!shift)
        return false;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    auto device = device_over(copy, std::move(shift->patches));
    if (!device)
        return false;
    // The old device stays open until the next change: the player may still read it while it lets go.
    m_old_device = std::move(m_device);
    m_device = std::move(*device);
    m_offset_seconds = shift->start_seconds - shift->lead_in_seconds;
    m_lead_in_seconds = shift->lead_in_seconds;
    m_player->setSourceDevice(m_device.get(), m_url);
    if (m_is_paused)
        m_player->pause();
    else
        m_player->play();
    return true;
}

void QtVideoElement::set_time_update_interval(std::chrono::milliseconds interval) {
    m_timer->setInterval(static_cast<int>(std::clamp(interval, MIN_INTERVAL, MAX_INTERVAL).count()));
}

void QtVideoElement::set_event_handler(VideoEventHandler handler) {
    m_on_event = std::move(handler);
}

void QtVideoElement::set_frame_handler(VideoFrameHandler handler) {
    m_on_frame = std::move(handler);
}

void QtVideoElement::on_status(QMediaPlayer::MediaStatus status) {
    switch (status) {
        case QMediaPlayer::LoadedMedia:
            // Some files tell their duration only a little later; durationChanged then reports. One
            // whose length only its header states (WebM) is loaded now, playing or paused.
            if (m_player->duration() > 0 || m_header_duration > 0.0f)
                report_loaded();
            break;
        case QMediaPlayer::BufferedMedia:
            report_loaded();
            break;
        case QMediaPlayer::EndOfMedia:
            report_loaded();
            report_time(true, Moment::End);
            m_has_ended = true;
            deliver(VideoEvent::ended());
            break;
        case QMediaPlayer::InvalidMedia:
            fail(VIDEO_UNPLAYABLE_TEXT);
            break;
        default:
            break;
    }
}

void QtVideoElement::on_duration(qint64 duration_ms) {
    if (duration_ms > 0 && m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
        report_loaded();
}

float QtVideoElement::duration_seconds() const {
    // Qt's own figure when it has one; for containers it does not read (WebM), the header's.
    const float reported = seconds_of(m_player->duration());
    return reported > 0.0f ? reported : m_header_duration;
}

void QtVideoElement::on_frame(const QVideoFrame& frame) {
    if (!m_on_frame || !frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (!image.isNull())
        m_on_frame(image);
}

void QtVideoElement::on_tick() {
    if (!m_is_loaded || m_has_failed || m_has_ended)
        return;
    const bool is_playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    report_time(!is_playing, Moment::Now);
}

void QtVideoElement::report_loaded() {
    if (m_is_loaded || m_has_failed || !m_has_source)
        return;
    m_is_loaded = true;
    deliver(VideoEvent::loaded(duration_seconds()));
}

void QtVideoElement::report_time(bool only_when_changed, Moment moment) {
    float duration = duration_seconds();
    // While the frames that lead up to the point pass, the point is where it stands.
    const float played = std::max(seconds_of(m_player->position()), static_cast<float>(m_lead_in_seconds));
    float position = played + static_cast<float>(m_offset_seconds);
    // At the end the media stands at its length (some containers report 0 there); a file that states
    // no length has shown it by then: the furthest it played.
    if (duration > 0.0f && (moment == Moment::End || position > duration))
        position = duration;
    m_furthest = std::max(m_furthest, position);
    if (duration <= 0.0f && moment == Moment::End)
        position = duration = m_furthest;
    const std::pair<float, float> time{position, duration};
    if (only_when_changed && m_reported_time == time)
        return;
    m_reported_time = time;
    deliver(VideoEvent::time_update(time.first, time.second));
}

void QtVideoElement::fail(std::string message) {
    if (m_has_failed)
        return;
    m_has_failed = true;
    m_timer->stop();
    deliver(VideoEvent::error(std::move(message)));
}

void QtVideoElement::deliver(VideoEvent event) {
    // A later turn: the handler may drop this element, which must not happen inside Qt's signal. The
    // call is queued on the application, not on an object of ours, because the handler may delete
    // that object while the call runs; the liveness token tells whether the element is still there.
    std::weak_ptr<Liveness> weak = m_liveness;
    const std::uint64_t serial = m_source_serial;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::move(weak), serial, event = std::move(event)] {
            const auto alive = weak.lock();
            if (!alive || alive->element->m_source_serial != serial || !alive->element->m_on_event)
                return;
            const VideoEventHandler handler = alive->element->m_on_event;  // the element may go inside
            handler(event);
        },
        Qt::QueuedConnection);
}

}  // namespace framework::media
