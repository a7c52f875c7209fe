/*
 * Lays out a text field and two icon buttons in a row, with both ways of saving running the same
 * `save` and both ways of cancelling the same `cancel`. The typed name lives in the caller's
 * signal, so `save` reads it from there.
 */
#include "pages/frame/rename_editor.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "kit/controls/design_scale.h"
#include "pages/frame/action_button.h"
#include "pages/frame/text_field.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

Element rename_editor_row(fw::reactive::Signal<std::string> rename_text, RenameEditorActions actions) {
    Element field = text_field(rename_text, std::string(), std::nullopt, actions.save).style(style().width(320));
    // Captures a copy of `cancel`, because the handler runs long after `actions` has gone.
    field.on<fw::ui::KeyEvent>([cancel = actions.cancel](const fw::ui::KeyEvent& event) {
        if (event.key != "escape")
            return;
        // Consumed before `cancel` runs, since that closes the editor this handler belongs to.
        event.consume();
        cancel();
    });
    // Focus waits for a frame because the field joins the row only below.
    fw::ui::focus_after_next_frame(field);
    return fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).min_width(0))
        .child(std::move(field))
        .child(icon_only_button({kit::ButtonVariant::Primary, kit::ControlSize::Large, 34, kit::Icon::Check, 16,
                                 "common.save", actions.save_test_id},
                                actions.save))
        .child(icon_only_button({kit::ButtonVariant::Ghost, kit::ControlSize::Large, 34, kit::Icon::Close, 16,
                                 "common.cancel", actions.cancel_test_id},
                                actions.cancel));
}

}  // namespace tolvex::pages
