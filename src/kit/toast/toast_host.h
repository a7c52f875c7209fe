#pragma once
// Toasts: the short notices at the bottom of the main window, the program's one notice service. Any code
// on the engine thread, in any area from the persistence layer up, shows one with push_toast (success or
// info) or toast_error (a failure, which is also logged); the host keeps at most three, oldest first, and
// drops the oldest when a fourth comes. Before the main window's content made the host (or on another
// thread) a toast is only logged, as a warning whose message is its text.
// Invariants: the list never holds more than MAX_TOASTS; ids rise from 1 and are never reused while
// the host lives; a change that leaves the list equal notifies nobody.
// Engine thread only; one host per engine thread, in a slot that the main window's content fills.

#include "framework/reactive/cell.h"
#include "framework/reactive/signal.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::kit {

// The target keeps the name it was written under before the control kit had a folder of its own: log
// filters and users' notes name it.
inline constexpr std::string_view TOAST_LOG_TARGET = "kyv_app_tolvex::ui::toast";
inline constexpr std::size_t MAX_TOASTS = 3;

enum class ToastKind : std::uint8_t { Success = 0, Error = 1, Info = 2 };

struct Toast {
    std::uint64_t id = 0;
    ToastKind kind = ToastKind::Info;
    std::string text;

    bool operator==(const Toast&) const = default;
};

// The shown toasts, oldest first. Shared and replaced whole on every change; a list nobody else holds is
// changed in place.
using ToastList = std::shared_ptr<std::vector<Toast>>;

struct ToastHost {
    framework::reactive::Signal<ToastList> toasts;  // compared toast by toast
    framework::reactive::Cell<std::uint64_t> last_id;
};

// Makes a fresh, empty host under the current owner and puts it into the engine thread's slot, in place
// of any earlier one. The main window's content calls it when it is built.
ToastHost create_toast_host();
// The engine thread's live host, if any.
std::optional<ToastHost> current_toast_host();

// Appends a toast with the next id (dropping the oldest past three); without a host, logs `text`.
void push_toast(ToastKind kind, std::string text);
// Logs `text` as a warning, then pushes it as an error toast: every error the user sees is in the log.
void toast_error(std::string text);
// Removes the toast with that id; an id no longer listed changes nothing and notifies nobody.
void dismiss_toast(framework::reactive::Signal<ToastList> toasts, std::uint64_t id);

// How long a toast of this kind stays: 6 s for an error, 4 s otherwise.
std::chrono::milliseconds toast_display_time(ToastKind kind);

}  // namespace tolvex::kit
