#pragma once
// The web-view service runs on Qt's main thread, the program's engine thread: Qt WebEngine's pages
// and profiles live there and every callback of the service is delivered there. A call from another
// thread, or before the application exists, is a programming error and stops the program.
// Any thread may call; only the main thread passes.

#include "framework/core/fatal.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace framework::web {

inline constexpr const char* MAIN_THREAD_MESSAGE =
    "web views are used on the main thread, after the QApplication exists";

// Runs a call on the main thread's event loop, after the current one returns. Used for callbacks the
// service promised to answer, which must run even when the object that started them is gone.
template <typename Call>
void post_to_main_thread(Call call) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

inline void require_main_thread() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        core::fatal(MAIN_THREAD_MESSAGE);
}

}  // namespace framework::web
