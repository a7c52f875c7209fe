/*
 * Builds the previous, play/pause and next buttons and wires each press to one player action.
 * Previous and next share a builder, while play/pause follows the playback status along two paths:
 * a memo of running or not picks the icon and the label, and an effect on the raw status restarts
 * the icon's pop. A press does not set the icon itself; the icon follows once the status changes.
 */
#include "pages/player_bar/transport_buttons.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <functional>
#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float TRANSPORT_BUTTON_PX = 34.0f;
constexpr float TRANSPORT_ICON_PX = 16.0f;
constexpr float PLAY_PAUSE_ICON_SHARE = 0.42f;
constexpr float HOVER_SCALE = 1.05f;
constexpr float PRESSED_SCALE = 0.94f;
constexpr float LOOK_TRANSITION_MS = 180.0f;
constexpr float GLOW_ALPHA = 0.45f;
constexpr float FOCUS_RING_PX = 2.0f;
constexpr float GRADIENT_DEGREES = 135.0f;

// Previous and next differ only in icon, action and label: the transport look, a 34 px circle.
Element transport_button(kit::Icon icon, std::string label, std::function<void()> action, const char* test_id) {
    // The label lambda captures this handle by value, so the text stays reachable after the
    // function returns.
    const kit::ReactiveHandle label_value = kit::into_reactive_value(std::move(label));
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Pill)
                         .style(style().width(TRANSPORT_BUTTON_PX).shrink(0))
                         .label([label_value] { return label_value.text(); })
                         .test_id(test_id)
                         .child(kit::icon_element(icon, TRANSPORT_ICON_PX));
    return kit::on_press(button, std::move(action));
}

bool is_running(player::PlaybackStatus status) {
    return status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading;
}

// Called from the style's gradient lambda, so the theme colours are read on each run and the disc
// follows the theme.
fw::ui::LinearGradient disc_gradient() {
    return fw::ui::LinearGradient{fw::ui::GradientDirection::angle(GRADIENT_DEGREES),
                                  {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                   {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
}

}  // namespace

float play_pause_icon_size(float size) {
    return size * PLAY_PAUSE_ICON_SHARE;
}

Element previous_button(std::string label) {
    return transport_button(
        kit::Icon::SkipBack, std::move(label), [] { player::previous_track(); }, PREVIOUS_BUTTON_ID);
}

Element next_button(std::string label) {
    // A user's press never counts as the end of the track, so repeat-one does not replay the item.
    return transport_button(
        kit::Icon::SkipForward, std::move(label), [] { player::next_track(player::NextCause::UserSkip); },
        NEXT_BUTTON_ID);
}

Element play_pause_button(float size) {
    // Playing to loading leaves this memo at true, so neither icon nor label is renewed, although
    // the effect below still pops.
    const reactive::Memo<bool> running =
        reactive::create_memo([] { return is_running(player::read_playback_status()); });
    const float icon_size = play_pause_icon_size(size);

    // The pop: every change of the status value (playing to loading too, though the icon stays) shrinks
    // the icon and springs it back; the value read only subscribes the effect.
    const fw::ui::animation::AnimatedValue pop = fw::ui::animation::create_animated_value(1.0f);
    (void)reactive::create_effect([pop] {
        (void)player::read_playback_status();
        // Only the status read above may subscribe the effect. Tracking the reads in here as well
        // could let a change of the motion setting start a pop.
        reactive::untrack([&] {
            if (kit::reduced_motion()) {
                // Set even without motion, so an icon caught halfway through a spring returns to
                // full size.
                pop.set(1.0f);
                return;
            }
            // The jump to 0.6 makes the pop visible, since a spring from 1 to 1 has nowhere to go,
            // and it gives a second quick change the same starting size. In the 42 px disc the
            // 17.64 px icon starts at about 10.6 px.
            pop.set(PLAY_PAUSE_POP_FROM);
            (void)pop.spring(1.0f, PLAY_PAUSE_POP_SPRING);
        });
    });

    fw::ui::Style look = style()
                             .size(size, size)
                             .shrink(0)
                             .pill()
                             .center()
                             .gradient([] { return disc_gradient(); })
                             .colour([] { return ColourValue(kit::theme_brand_foreground_color()); })
                             .shadow_preset("lg", fw::ui::token("glow", "primary").alpha(GLOW_ALPHA))
                             .cursor(fw::ui::Cursor::Pointer)
                             .transition(kit::entrance_transition("all", LOOK_TRANSITION_MS))
                             .focus_visible(style().outline(FOCUS_RING_PX, fw::ui::token("ring"), FOCUS_RING_PX));
    // A 42 px disc grows to about 44.1 px under the pointer and shrinks to about 39.5 px while
    // pressed. The motion setting is read here once, when the button is built, while the effect
    // above reads it at every pop.
    if (!kit::reduced_motion())
        look.hover(kit::scale_style(style(), HOVER_SCALE)).pressed(kit::scale_style(style(), PRESSED_SCALE));

    // The scale belongs to this fixed-size holder, so swapping the icon inside does not interrupt
    // a running pop, and the disc is not scaled with it.
    Element icon_holder =
        fw::ui::box(style().size(icon_size, icon_size).shrink(0).center())
            .test_id(PLAY_PAUSE_ICON_ID)
            .animated(fw::ui::AnimatedProperty::Scale, pop)
            .child(fw::ui::reactive_child<bool>(
                [running] { return running.get(); },
                [icon_size](const bool& is_on) {
                    // The icon carries its name as a class, so what it shows can be told without drawing it.
                    const kit::Icon shown = is_on ? kit::Icon::Pause : kit::Icon::Play;
                    return fw::ui::Built(
                        kit::icon_element(shown, icon_size).class_name(std::string(kit::icon_name(shown))));
                }));
    // The label reads the same memo as the icon, so the name a screen reader gives matches the
    // drawing.
    Element button = fw::ui::box(look)
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .test_id(PLAY_PAUSE_BUTTON_ID)
                         .label([running] { return fw::i18n::tr(running.get() ? "player.pause" : "player.play"); })
                         .child(icon_holder);
    return kit::on_press(button, [] { player::toggle_play(); });
}

}  // namespace tolvex::pages
