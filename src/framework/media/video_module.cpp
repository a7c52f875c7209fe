// The video module (libtolvex_video.so): the Qt Multimedia element, loaded by make_video_element() at
// the first local video, so that a run without one maps no Qt Multimedia library.

#include "framework/media/video_module.h"

#include "framework/core/engine_thread.h"
#include "framework/media/qt_video_element.h"

extern "C" __attribute__((visibility("default"))) framework::media::VideoElement* tolvex_make_video_element() {
    // The module holds its own copy of the engine-thread mark; the program calls here on its engine
    // thread only (make_video_element checks), so this thread is marked in the module's copy too.
    framework::core::mark_engine_thread(true);
    return new framework::media::QtVideoElement();
}
