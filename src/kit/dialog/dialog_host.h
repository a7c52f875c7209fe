#pragma once
// The confirmation dialog: any code on the engine thread asks with open_dialog, and the main window shows
// a dimming scrim and a panel with a heading, an explanation, Cancel and a confirm button. Only the confirm
// button runs the request's action, once; Cancel, Escape and a press on the scrim close without it.
// One dialog at a time: a new request replaces the one shown (its action never runs); there is no queue.
//
// States (shown, closing, request):
//   Idle        (none, false, none)  nothing on screen
//   Open(n)     (n, false, R)        the view of R
//   Closing(n)  (n, true, R)         the view of R fading out; after the close delay: Idle
// Moves: open_dialog from any state -> Open(n+1); Cancel/Escape/scrim in Open -> Closing; confirm in Open
// -> Closing and the action runs once; the delay ends in Closing(n) -> Idle (only if still showing n);
// any close in Closing or Idle -> no change.
// Engine thread only; one host per engine thread, in a slot that the main window's content fills.

#include "framework/reactive/cell.h"
#include "framework/reactive/signal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::kit {

// The target keeps the name it was written under before the control kit had a folder of its own: log
// filters and users' notes name it.
inline constexpr std::string_view DIALOG_LOG_TARGET = "kyv_app_tolvex::ui::dialog";
inline constexpr std::string_view NO_DIALOG_HOST_MESSAGE = "no dialog host: ";

// The confirm button's look.
enum class ConfirmLook : std::uint8_t { Primary, Destructive };

struct DialogRequest {
    std::string title;          // translated by the caller
    std::string body;           // translated by the caller
    std::string confirm_label;  // translated by the caller
    std::shared_ptr<const std::function<void()>> on_confirm;
    ConfirmLook look = ConfirmLook::Primary;
};

// Builds a request from a plain action.
DialogRequest dialog_request(std::string title, std::string body, std::string confirm_label, ConfirmLook look,
                             std::function<void()> on_confirm);

struct DialogHost {
    framework::reactive::Signal<std::optional<std::uint64_t>> shown;  // the id shown, or none
    framework::reactive::Signal<bool> closing;                        // a close is under way
    framework::reactive::Cell<std::optional<DialogRequest>> request;  // the request shown
    framework::reactive::Cell<std::uint64_t> last_id;                 // the first dialog gets 1
};

// Makes a fresh host under the current owner and installs it in the engine thread's slot, replacing the
// handles of an earlier one. The main window's content calls it when it is built.
DialogHost create_dialog_host();
std::optional<DialogHost> current_dialog_host();

// Shows the request, replacing any dialog shown. Without a host: the warning "no dialog host: " and the
// title, and the request is dropped unrun. May be called from a dialog's own on_confirm.
void open_dialog(DialogRequest request);

// How a dialog is closed: confirmed (the request's action runs), or cancelled.
enum class DialogAnswer : std::uint8_t { Cancel, Confirm };

// Starts closing the dialog shown (the view's Cancel, confirm, scrim and Escape call it). A close while
// one is under way, or with nothing shown, does nothing, so an action runs at most once.
void close_dialog(const DialogHost& host, DialogAnswer answer);

// How long the closing fade lasts before the dialog goes: 180 ms, none with reduced motion.
std::chrono::milliseconds dialog_close_delay();

}  // namespace tolvex::kit
