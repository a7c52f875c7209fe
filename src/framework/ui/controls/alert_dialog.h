#pragma once
// Alert dialog: a modal message with a title, a text and a row of buttons, centred over a scrim on the
// window's overlay layer (the updater's questions). The focus goes to the default button; Tab stays
// among the buttons; Enter or Space press the focused one; Escape answers with the cancel button when
// there is one, else dismisses. Any answer closes the dialog and reports once to on_close: the index of
// the button, or none when dismissed (Escape without a cancel button, or the program closing it).
// Presses on the scrim do nothing and never reach the page; the page's bindings hold back meanwhile.
//     show_alert(window, {.title = "Update available", .message = "Install version 2.1 now?",
//                         .buttons = {"Later", "Install"}, .default_button = 1, .cancel_button = 0,
//                         .on_close = [=](std::optional<std::size_t> answer) { ... }});
// Engine thread only; the dialog lives under the window's owner until it is answered or closed.

#include "framework/reactive/owner.h"
#include "framework/ui/element/element.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework::ui {

class WindowSurface;

struct AlertProps {
    std::string title;
    std::string message;
    std::vector<std::string> buttons = {"OK"};
    std::size_t default_button = 0;
    std::optional<std::size_t> cancel_button;
    std::function<void(std::optional<std::size_t> answer)> on_close;
    Style panel_style;   // over the default card look
    Style button_style;  // over the default button look
    Style scrim_style;   // over the default dimming
};

class AlertDialog {
public:
    AlertDialog() = default;
    explicit AlertDialog(std::shared_ptr<struct AlertState> state) : m_state(std::move(state)) {}

    bool is_open() const;
    // Closes it as dismissed (on_close gets none); nothing when it is closed already.
    void close() const;
    // Closes it with the button's answer, as a press on it would.
    void answer(std::size_t button) const;

private:
    std::shared_ptr<struct AlertState> m_state;
};

AlertDialog show_alert(WindowSurface& window, AlertProps props);

}  // namespace framework::ui
