/*
 * Builds the confirmation dialog's elements and connects them to the host's signals. dialog_layer
 * watches the shown id and has dialog_host_view build a scrim and a panel from a copy of the
 * request. Cancel, confirm, the scrim and Escape all report to close_dialog, which sets the
 * closing signal; the bound styles then fade the view until the host clears the id and the layer
 * builds nothing. Entrances and closing fades sit on separate nested boxes, since both drive
 * opacity. Key scope and focus are set up last, once the root and the Cancel button exist.
 */
#include "kit/dialog/dialog_view.h"

#include "framework/i18n/translate.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"

#include <optional>

namespace tolvex::kit {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float WINDOW_MARGIN_PX = 24.0f;
constexpr float PANEL_PADDING_PX = 20.0f;
constexpr float PANEL_GAP_PX = SPACE_MD_PX;
constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
// Matches the 180 ms close delay in dialog_host.cpp. The host removes the view when that delay
// ends, so a longer fade here would be cut off.
constexpr float CLOSE_TRANSITION_MS = 180.0f;
constexpr float CLOSED_PANEL_SCALE = 0.97f;
constexpr std::chrono::milliseconds SCRIM_ENTRANCE{240};
constexpr std::chrono::milliseconds PANEL_ENTRANCE{360};
constexpr float BUTTON_PADDING_X_PX = 14.0f;

// The panel closes with the easing CSS calls ease-in: it speeds up as it goes.
fw::ui::TransitionData panel_close_transition() {
    fw::ui::TransitionData data;
    // The frame changes both opacity and scale on closing, and "all" covers the two with one
    // curve.
    data.properties = {"all"};
    data.duration_ms = CLOSE_TRANSITION_MS;
    data.bezier[0] = 0.4f;
    data.bezier[1] = 0.0f;
    data.bezier[2] = 1.0f;
    data.bezier[3] = 1.0f;
    return data;
}

// The scrim layer's fade keeps the framework's default easing.
fw::ui::TransitionData scrim_close_transition() {
    fw::ui::TransitionData data;
    data.properties = {"opacity"};
    data.duration_ms = CLOSE_TRANSITION_MS;
    return data;
}

Element dialog_button(ButtonVariant variant, std::string label) {
    Element button = button_style(variant, ControlSize::Medium, ControlShape::Rounded);
    button.style(style().padding_x(BUTTON_PADDING_X_PX))
        .child(text_element(std::move(label)).style(style().font_size(TEXT_BASE_PX).font_weight(600).one_line()));
    return button;
}

// Two boxes keep two opacities apart: play_entrance binds the inner box's opacity to its motion,
// while the outer box goes from 1 to 0 when closing turns true. On a single box the two would
// compete for the same property.
Element scrim_layer(const DialogHost& host) {
    // The closures below outlive this call, so they capture a copy of the signal and not the host
    // reference.
    const auto closing = host.closing;
    Element scrim = fw::ui::box(style().absolute().inset(0).background([] {
                        return ColourValue(theme_scrim_color());
                    })).test_id("dialog-scrim");
    scrim = on_press(scrim, [host] { close_dialog(host, DialogAnswer::Cancel); });
    play_entrance(scrim, {.duration = SCRIM_ENTRANCE});
    return fw::ui::box(style()
                           .absolute()
                           .inset(0)
                           .opacity([closing] { return closing.get() ? 0.0f : 1.0f; })
                           .transition(scrim_close_transition()))
        .test_id("dialog-scrim-layer")
        .child(scrim);
}

// Uses the same split as the scrim: the inner content plays the entrance, and the outer frame
// carries the closing fade and shrink. The scales stay separate too, 0.96 to 1 on the content and
// 1 to 0.97 on the frame.
Element panel(const DialogHost& host, const DialogRequest& request, const fw::ui::ElementRef& cancel_ref) {
    Element cancel = dialog_button(ButtonVariant::Outline, fw::i18n::tr("common.cancel")).test_id("dialog-cancel");
    // Fills the caller's ref, through which focus_cancel later finds this button.
    cancel.ref(cancel_ref);
    cancel = on_press(cancel, [host] { close_dialog(host, DialogAnswer::Cancel); });
    Element confirm =
        dialog_button(request.look == ConfirmLook::Destructive ? ButtonVariant::Destructive : ButtonVariant::Primary,
                      request.confirm_label)
            .test_id("dialog-confirm");
    // The button only reports the answer; close_dialog runs the action. A second press during the
    // fade finds closing already true and does nothing.
    confirm = on_press(confirm, [host] { close_dialog(host, DialogAnswer::Confirm); });

    Element content =
        fw::ui::box(style()
                        .padding(PANEL_PADDING_PX)
                        .gap(PANEL_GAP_PX)
                        .background(fw::ui::token("popover"))
                        .border(1, fw::ui::token("border"))
                        .radius(fw::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX))
                        .shadow_preset("xl"))
            .test_id("dialog-panel")
            .child(text_element(request.title)
                       .style(style().font_size(TEXT_3XL_PX).font_weight(700).colour(fw::ui::token("foreground"))))
            .child(text_element(request.body)
                       .style(style().font_size(TEXT_BASE_PX).colour(fw::ui::token("muted-foreground"))))
            .child(fw::ui::box(style().row().justify(fw::ui::layout::Justify::FlexEnd).gap(SPACE_MD_PX).padding_top(12))
                       .child(cancel)
                       .child(confirm));
    play_entrance(content, {.duration = PANEL_ENTRANCE, .from_y = 8.0f, .from_scale = 0.96f});

    const auto closing = host.closing;
    // Full width up to the cap: inside the root's 24 px padding a 300 px window leaves 252 px for
    // the frame, while a 600 px window leaves 552 px and the frame stops at 400.
    return fw::ui::box(style()
                           .width(fw::ui::percent(100))
                           .max_width(DIALOG_MAX_WIDTH_PX)
                           .transition(panel_close_transition())
                           .opacity([closing] { return closing.get() ? 0.0f : 1.0f; })
                           .scale([closing] { return closing.get() ? CLOSED_PANEL_SCALE : 1.0f; }))
        .test_id("dialog-frame")
        .child(content);
}

// While the view lives the dialog is the window's innermost modal key scope: Escape closes it without
// confirming and stops there (a selection behind it keeps its own Escape), the window's other bindings
// wait, Tab stays inside the dialog, and the focus goes back where it was when the view goes.
void bind_escape(const DialogHost& host, fw::ui::ElementId root) {
    // A view built outside a window (no input to take keys) has nothing to bind.
    if (fw::ui::WindowInput::around_current_owner() == nullptr)
        return;
    fw::ui::ModalKeyScopeOptions options;
    // Escape during the closing fade still lands here, and close_dialog ignores it because closing
    // is already true.
    options.on_escape = [host] { close_dialog(host, DialogAnswer::Cancel); };
    options.passes_other_keys = false;
    options.focus_root = root;
    options.restores_focus = true;
    fw::ui::open_modal_key_scope(std::move(options));
}

// Moves the keyboard focus to Cancel on the next turn, once the view is in the window: Enter then
// cancels, and confirming a destructive action takes a deliberate move.
void focus_cancel(const fw::ui::ElementRef& cancel_ref) {
    // The task resumes after dialog_host_view has returned, so it captures the ref by copy and
    // checks that it still holds an element before asking for focus.
    fw::tasks::spawn_local([cancel_ref]() -> fw::tasks::Task<> {
        co_await fw::tasks::sleep(std::chrono::milliseconds(0));
        if (cancel_ref.is_set())
            fw::ui::request_focus(cancel_ref.element());
    });
}

}  // namespace

Element dialog_host_view(const DialogHost& host, const DialogRequest& request) {
    // Shared by two steps: panel attaches it to the Cancel button, and focus_cancel reads it on a
    // later turn.
    const fw::ui::ElementRef cancel_ref;
    Element root = fw::ui::box(style().absolute().inset(0).center().padding(WINDOW_MARGIN_PX))
                       .test_id("dialog")
                       .role(fw::ui::Role::Dialog)
                       .label(request.title)
                       .child(scrim_layer(host))
                       .child(panel(host, request, cancel_ref));
    // Needs the finished root, whose id bounds the scope's focus.
    bind_escape(host, root.id());
    focus_cancel(cancel_ref);
    return root;
}

fw::ui::Child dialog_layer(const DialogHost& host) {
    // Only the shown id triggers a rebuild. A replacing request changes it, say from 1 to 2, and
    // gets a new view; starting a close leaves it unchanged, so the same elements stay and can
    // fade. Reading closing here would rebuild the view and lose that fade.
    return fw::ui::reactive_child<std::optional<std::uint64_t>>(
        [host] { return host.shown.get(); },
        [host](const std::optional<std::uint64_t>& shown) -> fw::ui::Built {
            if (!shown)
                return {};
            // Copies the request out of the cell, so the cell is no longer borrowed while the view
            // is built. open_dialog stores the request before it sets the id, so a new id finds
            // its own request here.
            auto request = host.request.with([](const std::optional<DialogRequest>& held) { return held; });
            if (!request)
                return {};
            return dialog_host_view(host, *request);
        });
}

}  // namespace tolvex::kit
