#pragma once
// The Qt Multimedia back end the video element runs on. Qt 6.4 on Linux picks GStreamer unless told
// otherwise, which needs a set of GStreamer plug-in packages to play anything; its FFmpeg back end
// uses the FFmpeg libraries the program already links, so it is chosen whenever the user has not set
// QT_MEDIA_BACKEND. Qt reads the choice once, when the first multimedia object is made.
// Engine thread only.

namespace framework::media {

// Sets QT_MEDIA_BACKEND to "ffmpeg" when it is not set. Call before the first multimedia object.
void select_media_backend();

// Whether the system offers an audio output device. Qt 6.4's FFmpeg back end crashes on its audio
// thread when a player has an audio output but no device exists, so the element attaches one only then.
bool has_audio_output_device();

}  // namespace framework::media
