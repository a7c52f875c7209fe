/*
 * Settles Qt's back end through the environment before the audio device query touches Qt
 * Multimedia.
 */
#include "framework/media/media_backend.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtGlobal>

namespace framework::media {

void select_media_backend() {
    // A variable set to nothing counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

bool has_audio_output_device() {
    select_media_backend();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

}  // namespace framework::media
