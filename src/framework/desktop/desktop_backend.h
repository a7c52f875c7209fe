#pragma once
// DesktopBackend: the small table of desktop services the platform provides: pickers, the
// clipboard, handing an address to the system, the login item and the environment values. One
// Linux implementation and one recording fake; DesktopServices sits above it, checks every request
// and delivers every answer later, on the engine thread, so implementations stay thin.
// Engine thread only.

#include "framework/desktop/desktop_error.h"
#include "framework/desktop/environment_values.h"
#include "framework/desktop/pick_request.h"

#include <expected>
#include <functional>
#include <string>

namespace framework::desktop {

struct DesktopCapabilities {
    bool has_pickers = false;
    bool has_clipboard = false;
    bool can_open_addresses = false;
    bool has_login_item = false;
    bool watches_environment = false;  // reports appearance and motion changes while running

    bool operator==(const DesktopCapabilities&) const = default;
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    virtual DesktopCapabilities capabilities() const = 0;

    // Opens a picker for a request that passed check_pick_request; calls `answer` exactly once,
    // on the engine thread, possibly from inside this call.
    virtual void pick(const PickRequest& request, std::function<void(PickAnswer)> answer) = 0;

    // Plain text on the clipboard; empty when there is none.
    virtual std::string clipboard_text() = 0;
    // Puts plain text on the clipboard; false when the clipboard did not take it.
    [[nodiscard]] virtual bool set_clipboard_text(const std::string& text) = 0;

    // Hands an address that passed check_open_address to the system's default handler.
    [[nodiscard]] virtual std::expected<void, DesktopError> open_address(const std::string& address) = 0;

    // Whether the program opens when the user logs in, and turning that on or off.
    [[nodiscard]] virtual std::expected<bool, DesktopError> is_login_item() = 0;
    [[nodiscard]] virtual std::expected<void, DesktopError> set_login_item(bool enabled) = 0;

    virtual EnvironmentValues environment() const = 0;
    // Called on the engine thread whenever environment() may have changed.
    virtual void set_environment_listener(std::function<void()> listener) = 0;
};

}  // namespace framework::desktop
