#pragma once
// How the player shows a message to the user: a toast of kind success, error or info with a text that
// is already localised. The toast host registers its sink when it is mounted; without one an info or
// success text goes to the log as a warning, and an error text is logged as a warning in any case
// (under "kyv_app_tolvex::ui::toast"), before it is shown.
// Engine thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvex::player {

inline constexpr std::string_view TOAST_LOG_TARGET = "kyv_app_tolvex::ui::toast";

enum class ToastKind : std::uint8_t { Success = 0, Error = 1, Info = 2 };

using ToastSink = std::function<void(ToastKind kind, std::string text)>;

// Registers the toast host's sink; an empty function unregisters it.
void set_toast_sink(ToastSink sink);

void push_toast(ToastKind kind, std::string text);
// Logs the text as a warning, then shows it as an error toast.
void toast_error(std::string text);

}  // namespace tolvex::player
