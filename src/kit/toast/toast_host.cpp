#include "kit/toast/toast_host.h"

#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/thread_slot.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tolvex::kit {

namespace fw = framework;

namespace {

constexpr std::chrono::milliseconds INFO_DISPLAY_TIME{4000};
constexpr std::chrono::milliseconds ERROR_DISPLAY_TIME{6000};

const fw::reactive::ThreadSlot<ToastHost> TOAST_HOST_SLOT("the main window's content makes the toast host");

bool same_toasts(const ToastList& a, const ToastList& b) {
    if (a == b)
        return true;
    const bool a_empty = !a || a->empty();
    const bool b_empty = !b || b->empty();
    if (a_empty || b_empty)
        return a_empty == b_empty;
    return *a == *b;
}

// The current list out of the signal, ready to change: in place when nobody else holds it, else a copy.
// The next set of the signal always notifies.
ToastList take_for_change(const fw::reactive::Signal<ToastList>& toasts) {
    ToastList current = toasts.take();
    if (!current)
        return std::make_shared<std::vector<Toast>>();
    if (current.use_count() == 1)
        return current;
    return std::make_shared<std::vector<Toast>>(*current);
}

}  // namespace

ToastHost create_toast_host() {
    ToastHost host{fw::reactive::create_signal(std::make_shared<std::vector<Toast>>(),
                                               fw::reactive::Equality<ToastList>(same_toasts)),
                   fw::reactive::create_cell(std::uint64_t{0})};
    TOAST_HOST_SLOT.set(host);
    return host;
}

std::optional<ToastHost> current_toast_host() {
    // Another thread has no runtime, and so no host.
    if (!fw::reactive::Runtime::is_installed())
        return std::nullopt;
    const ToastHost* host = TOAST_HOST_SLOT.try_get();
    // A host whose owner was disposed (the window's content went away) counts as none.
    if (host == nullptr || !host->toasts.is_alive() || !host->last_id.is_alive())
        return std::nullopt;
    return *host;
}

void push_toast(ToastKind kind, std::string text) {
    const auto host = current_toast_host();
    if (!host) {
        fw::log::warn(TOAST_LOG_TARGET, text);
        return;
    }
    const std::uint64_t id = host->last_id.get() + 1;
    host->last_id.set(id);
    ToastList list = take_for_change(host->toasts);
    list->push_back(Toast{id, kind, std::move(text)});
    // One push adds one toast, so removing one keeps the list at its bound.
    std::optional<std::uint64_t> dropped;
    if (list->size() > MAX_TOASTS) {
        dropped = list->front().id;
        list->erase(list->begin());
    }
    host->toasts.set(std::move(list));
    // For tests from outside the process, which see the notices come and go only in the log.
    fw::log::debug(TOAST_LOG_TARGET, "toast shown: " + std::to_string(id));
    if (dropped)
        fw::log::debug(TOAST_LOG_TARGET, "toast gone: " + std::to_string(*dropped));
}

void toast_error(std::string text) {
    fw::log::warn(TOAST_LOG_TARGET, text);
    push_toast(ToastKind::Error, std::move(text));
}

void dismiss_toast(fw::reactive::Signal<ToastList> toasts, std::uint64_t id) {
    if (!toasts.is_alive())
        return;
    const bool listed = toasts.with_untracked([id](const ToastList& list) {
        return list && std::ranges::any_of(*list, [id](const Toast& toast) { return toast.id == id; });
    });
    if (!listed)
        return;
    ToastList list = take_for_change(toasts);
    std::erase_if(*list, [id](const Toast& toast) { return toast.id == id; });
    toasts.set(std::move(list));
    fw::log::debug(TOAST_LOG_TARGET, "toast gone: " + std::to_string(id));
}

std::chrono::milliseconds toast_display_time(ToastKind kind) {
    return kind == ToastKind::Error ? ERROR_DISPLAY_TIME : INFO_DISPLAY_TIME;
}

}  // namespace tolvex::kit
