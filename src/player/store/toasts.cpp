#include "player/store/toasts.h"

#include "framework/log/log.h"

#include <utility>

namespace tolvex::player {

namespace {

ToastSink& sink() {
    static ToastSink registered;
    return registered;
}

}  // namespace

void set_toast_sink(ToastSink new_sink) {
    sink() = std::move(new_sink);
}

void push_toast(ToastKind kind, std::string text) {
    if (sink()) {
        sink()(kind, std::move(text));
        return;
    }
    // An error text was logged by toast_error already; say it once.
    if (kind != ToastKind::Error)
        framework::log::warn(TOAST_LOG_TARGET, text);
}

void toast_error(std::string text) {
    framework::log::warn(TOAST_LOG_TARGET, text);
    push_toast(ToastKind::Error, std::move(text));
}

}  // namespace tolvex::player
