/*
 * Draws the toast list as a stack of cards and feeds dismissals back into that list. The list
 * signal is the one state the parts share: the layer hands it to each card it builds, and the card
 * passes it, with its toast's id, to the close button and the timer. Both end in dismiss_toast,
 * which sets a shorter list; the layer's row source then runs again and the row whose id is gone
 * takes its card with it. No code here removes a card directly.
 */
#include "kit/toast/toast_view.h"

#include "framework/i18n/translate.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"

#include <string>
#include <vector>

namespace tolvex::kit {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float CARD_GAP_PX = SPACE_MD_PX;
constexpr float CARD_INNER_GAP_PX = SPACE_LG_PX;
constexpr float BADGE_PX = 24.0f;
constexpr float BADGE_ICON_PX = 14.0f;
// A factor on the kind colour's own alpha: a fully opaque colour gives a background at 15%, behind
// an icon in the same colour at full strength.
constexpr float BADGE_ALPHA = 0.15f;
constexpr float TEXT_PX = TEXT_BASE_PX;
constexpr int TEXT_MAX_LINES = 3;
constexpr float DISMISS_PX = 28.0f;
constexpr float DEFAULT_RADIUS_PX = 12.0f;
constexpr std::chrono::milliseconds ENTRANCE_TIME{360};
constexpr float ENTRANCE_SCALE = 0.94f;

// Info leaves the switch for the final return, so a value outside the enumerators also gets the
// info icon; kind_color falls back the same way, which keeps icon and colour in step.
Icon kind_icon(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success:
            return Icon::Check;
        case ToastKind::Error:
            return Icon::Warning;
        case ToastKind::Info:
            break;
    }
    return Icon::Info;
}

ThemeColor kind_color(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success:
            return theme_success_color();
        case ToastKind::Error:
            return theme_destructive_color();
        case ToastKind::Info:
            break;
    }
    return theme_primary_color();
}

// Both colours are functions that call kind_color when the style asks, so no colour is fixed while
// the badge is built. Zero shrink keeps the badge round beside a long text.
Element kind_badge(ToastKind kind) {
    return fw::ui::box(style()
                           .size(BADGE_PX, BADGE_PX)
                           .shrink(0.0f)
                           .radius(fw::ui::PILL_RADIUS)
                           .center()
                           .background([kind] { return ColourValue(kind_color(kind).with_alpha_factor(BADGE_ALPHA)); })
                           .colour([kind] { return ColourValue(kind_color(kind)); }))
        .child(icon_element(kind_icon(kind), BADGE_ICON_PX));
}

Element dismiss_button(fw::reactive::Signal<ToastList> toasts, std::uint64_t id) {
    Element button = button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill);
    button.style(style().width(DISMISS_PX).shrink(0.0f))
        .label(fw::i18n::tr("common.dismiss"))
        .child(icon_element(Icon::Close, BADGE_ICON_PX));
    // The handler holds the signal and the id by value, since it runs long after this function has
    // returned. Ids are not reused, so a late press cannot remove a different toast.
    return on_press(button, [toasts, id] { dismiss_toast(toasts, id); });
}

}  // namespace

void toast_dismiss_timer(fw::reactive::Signal<ToastList> toasts, std::uint64_t id, std::chrono::milliseconds display) {
    // Spawned under the card's owner: disposing the card (dismissed, pushed out) cancels the wait.
    fw::tasks::spawn_local([toasts, id, display]() -> fw::tasks::Task<> {
        co_await fw::tasks::sleep(display);
        dismiss_toast(toasts, id);
    });
}

// The untracked read ties nothing to later changes of the item. The timer does not wait for the
// entrance: of an error's 6000 ms, about 360 ms pass while the card is still moving in.
Element toast_view(fw::reactive::Signal<ToastList> toasts, fw::reactive::Signal<Toast> item) {
    const Toast toast = item.get_untracked();
    toast_dismiss_timer(toasts, toast.id, toast_display_time(toast.kind));

    Element card =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .gap(CARD_INNER_GAP_PX)
                        .max_width(TOAST_MAX_WIDTH_PX)
                        .padding_top(8)
                        .padding_bottom(8)
                        .padding_left(12)
                        .padding_right(8)
                        .radius(fw::ui::RadiusValue::theme("radius", DEFAULT_RADIUS_PX))
                        .background(fw::ui::token("popover"))
                        .border(1, fw::ui::token("border"))
                        .shadow_preset("lg"))
            .class_name("toast")
            .role(fw::ui::Role::Notification)
            .child(kind_badge(toast.kind))
            // Toast texts may carry outside words (a file or station name): a text element
            // draws them as plain text, never as markup.
            .child(text_element(toast.text).style(style().font_size(TEXT_PX).shrink(1.0f).line_clamp(TEXT_MAX_LINES)))
            .child(dismiss_button(toasts, toast.id));

    // The card grows from 94% of its size: one at the full 520 px starts about 489 px wide.
    return play_entrance(card, {.duration = ENTRANCE_TIME, .from_scale = ENTRANCE_SCALE});
}

Element toast_host_layer(const ToastHost& host) {
    const auto toasts = host.toasts;
    return fw::ui::box(style()
                           .absolute()
                           .left(0)
                           .right(0)
                           .bottom(TOAST_LAYER_BOTTOM_PX)
                           .items_center()
                           .gap(CARD_GAP_PX)
                           .pointer_events(fw::ui::PointerEvents::BoxNone)
                           .colour(fw::ui::token("foreground")))
        .test_id("toast-layer")
        .child(fw::ui::keyed<Toast, std::uint64_t>(
            [toasts] {
                // The tracked read makes this run again on every change of the list. Returning a
                // copy of the toasts lets go of the shared list, so the next push or dismissal can
                // change it in place. With 1, 2, 3 shown, pushing 4 yields 2, 3, 4: row 1 goes, 2
                // and 3 keep their cards, and only 4 is built.
                const ToastList list = toasts.get();
                return list ? *list : std::vector<Toast>{};
            },
            [](const Toast& toast) { return toast.id; },
            [toasts](fw::reactive::Signal<Toast> item, fw::reactive::Signal<std::size_t>) {
                return toast_view(toasts, item);
            }));
}

}  // namespace tolvex::kit
