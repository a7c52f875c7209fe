/*
 * Shows a modal question as an element tree on the window's overlay layer, with one reactive owner
 * holding all of it. show_alert makes that owner under the window's and, inside it, builds the
 * buttons, panel and scrim and opens a key scope. A button press, Escape, close() and answer() all
 * end in AlertState::finish, which disposes the owner first and reports afterwards. The owner
 * being alive is the only open flag, so a second answer finds it dead and does nothing.
 */
#include "framework/ui/controls/alert_dialog.h"

#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/overlay/overlay_layer.h"
#include "framework/ui/window/window_surface.h"

namespace framework::ui {

namespace {

constexpr float SCRIM_ALPHA = 0.5f;
constexpr float PANEL_WIDTH_PX = 420.0f;

Style scrim_look() {
    return style().absolute().inset(0).center().background(token("scrim", "background").alpha(SCRIM_ALPHA));
}

// The width gives way in a narrow window: on a scrim 400 px wide the 90 percent limit makes the
// panel 360 px instead of 420.
Style panel_look() {
    return style()
        .width(PANEL_WIDTH_PX)
        .max_width(percent(90))
        .padding(20)
        .gap(12)
        .radius(12.0f)
        .background(token("popover"))
        .colour(token("popover-foreground"))
        .border(1, token("border"))
        .shadow_preset("lg");
}

Style button_look() {
    return style()
        .padding_x(14)
        .padding_y(6)
        .radius(8.0f)
        .background(token("secondary"))
        .colour(token("secondary-foreground"))
        .cursor(Cursor::Pointer)
        .focus_visible(style().outline(2, token("ring"), 2));
}

}  // namespace

struct AlertState : std::enable_shared_from_this<AlertState> {
    AlertProps props;
    reactive::Owner owner;

    bool is_open() const { return owner.is_alive(); }

    // The caller must hold a shared_ptr to this state during the call: dispose drops the reference
    // kept by the owner's cleanup, and props is still read after it. As the owner is already dead
    // when on_close runs, is_open() is false there and the callback may show another alert.
    void finish(std::optional<std::size_t> answer) {
        if (!owner.is_alive())
            return;
        owner.dispose();  // the key scope closes with it and gives the focus back
        if (props.on_close)
            props.on_close(answer);
    }
};

bool AlertDialog::is_open() const {
    return m_state && m_state->is_open();
}

void AlertDialog::close() const {
    if (m_state)
        m_state->finish(std::nullopt);
}

// An index past the last button is ignored and leaves the dialog open: with two buttons, answer(2)
// does nothing.
void AlertDialog::answer(std::size_t button) const {
    if (m_state && button < m_state->props.buttons.size())
        m_state->finish(button);
}

AlertDialog show_alert(WindowSurface& window, AlertProps props) {
    auto state = std::make_shared<AlertState>();
    state->props = std::move(props);
    const AlertProps& p = state->props;
    const std::weak_ptr<AlertState> weak = state;
    WindowInput* input = nullptr;
    reactive::with_owner(window.owner(), [&] { state->owner = reactive::create_child_owner(); });
    reactive::with_owner(state->owner, [&] {
        // Keeps the state alive for as long as the dialog is open, even if the caller drops the
        // returned AlertDialog. The handlers below hold only weak references, so without this
        // their lock would fail and the buttons would do nothing. Disposing the owner breaks the
        // cycle.
        reactive::on_cleanup([keep = state] {});
        Element row = box(style().row().gap(8).justify(layout::Justify::FlexEnd)).test_id("alert-buttons");
        Element default_button;
        for (std::size_t i = 0; i < p.buttons.size(); ++i) {
            Style look = button_look();
            look.extend(p.button_style);
            Element button = box(look)
                                 .role(Role::Button)
                                 .focusable(true)
                                 .test_id("alert-button-" + std::to_string(i))
                                 .child(text(p.buttons[i]));
            button.on<PressEvent>([weak, i](const PressEvent&) {
                if (auto alive = weak.lock())
                    alive->finish(i);
            });
            // The first button stands in until the chosen one comes by. With default_button 1 of
            // three, button 0 is taken, then replaced by button 1; with default_button 7, button 0
            // stays.
            if (i == p.default_button || !default_button.is_alive())
                default_button = button;
            row.child(button);
        }
        Style card = panel_look();
        card.extend(p.panel_style);
        Element panel = box(card)
                            .role(Role::AlertDialog)
                            .label(p.title)
                            .test_id("alert")
                            .child(text(p.title).style(style().font_size(16).font_weight(600)))
                            .child(text(p.message))
                            .child(row);
        Style dim = scrim_look();
        dim.extend(p.scrim_style);
        // The scrim listens for the pointer so presses on it stop there.
        Element scrim = box(dim).test_id("alert-scrim").child(panel);
        scrim.on<PointerEvent>([](const PointerEvent&) {});
        OverlayLayer::of(window).add(scrim);

        input = WindowInput::of_element(scrim.id());
        ModalKeyScopeOptions keys;
        keys.on_escape = [weak] {
            if (auto alive = weak.lock())
                alive->finish(alive->props.cancel_button);
        };
        keys.focus_root = panel.id();
        keys.restores_focus = true;
        if (WindowInput::around_current_owner())
            open_modal_key_scope(std::move(keys));
        // With an empty button list default_button is still an invalid element, and no focus is
        // moved.
        if (input && default_button.is_alive())
            input->focus().focus(default_button.id(), FocusOrigin::Keyboard);
    });
    return AlertDialog(state);
}

}  // namespace framework::ui
