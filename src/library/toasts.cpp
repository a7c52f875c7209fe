/*
 * Routes notices through one replaceable function, which both show functions test before they call
 * it.
 */
#include "library/toasts.h"

#include "framework/log/log.h"

#include <utility>

namespace tolvex::library {

namespace {

ToastHook& hook() {
    static ToastHook instance;
    return instance;
}

}  // namespace

void set_toast_hook(ToastHook next) {
    hook() = std::move(next);
}

void show_toast(ToastKind kind, std::string text) {
    if (!hook()) {
        framework::log::warn(TOAST_LOG_TARGET, "no toast host: " + text);
        return;
    }
    hook()(kind, std::move(text));
}

void show_error(std::string text) {
    // Logged first, because the hook call below moves the text away.
    framework::log::warn(TOAST_LOG_TARGET, text);
    if (hook())
        hook()(ToastKind::Error, std::move(text));
}

}  // namespace tolvex::library
