#pragma once
// The library's, history's and remote store's way to the toast layer: success, error and info notices
// go through one hook that the toast layer registers when it exists. Until then (and in tests) a notice
// is written to the log under "kyv_app_tolvex::ui::toast", so nothing is lost silently.
// Engine thread only, like the toast layer; the hook is process-wide.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvex::library {

// The kind of a toast, numbered as the toast layer numbers it.
enum class ToastKind : std::uint8_t { Success = 0, Error = 1, Info = 2 };

inline constexpr std::string_view TOAST_LOG_TARGET = "kyv_app_tolvex::ui::toast";

// The toast layer's push: it shows (kind, text). It must not log the text again for errors: show_error
// logs it already. An empty function unregisters.
using ToastHook = std::function<void(ToastKind, std::string)>;
void set_toast_hook(ToastHook hook);

// Shows a toast through the hook; without a hook the text is logged as a warning.
void show_toast(ToastKind kind, std::string text);

// Logs the text at warning level under TOAST_LOG_TARGET, then shows it as an error toast.
void show_error(std::string text);

}  // namespace tolvex::library
