/*
 * An effect follows the caller's is_open and, at each opening, builds the backdrop, the panel and
 * a modal key scope in the window's overlay layer. The closing gestures only report through
 * on_open_change; the sheet goes when is_open turns false, the effect runs again and its previous
 * run's owned elements are released. An on_open_change that leaves the state unchanged therefore
 * leaves the sheet standing.
 */
#include "shell/bottom_sheet.h"

#include <chrono>
#include <memory>
#include <utility>

#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/overlay/overlay_layer.h"
#include "framework/ui/window/window_surface.h"
#include "ui/controls/motion_helpers.h"

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace animation = framework::ui::animation;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

namespace {

constexpr float RISE_FROM_PX = 48.0f;

// The sheet's elements while it is open; everything belongs to the owner current when it runs.
void open_sheet(const std::shared_ptr<const BottomSheetOptions>& options, fw::ui::OverlayLayer& layer) {
    // The callback is optional; without one a press, swipe or Escape does nothing and only the
    // open state can close the sheet.
    auto ask_close = [options] {
        if (options->on_open_change)
            options->on_open_change(false);
    };
    Element backdrop = fw::ui::box(Style().absolute().inset(0).background(options->backdrop))
                           .test_id(options->test_id + "-backdrop");
    backdrop.on<fw::ui::PointerEvent>([ask_close](const fw::ui::PointerEvent& event) {
        if (event.phase == fw::ui::PointerEvent::Phase::down)
            ask_close();
    });
    Element panel = fw::ui::box(Style().absolute().left(0).right(0).bottom(0)).role(fw::ui::Role::Dialog).test_id(options->test_id);
    panel.focusable(true, -1);
    // The distance is judged once, when the pan ends: 61 pixels down closes, exactly 60 does not,
    // and dragging back up before letting go cancels.
    panel.apply(fw::ui::on_pan({.end = [ask_close](const fw::ui::PanEvent& event) {
        if (event.translation_y > SWIPE_CLOSE_PX)
            ask_close();
    }}));
    panel.child(options->content());
    if (!tolvex::ui::reduced_motion()) {
        animation::MotionSpec rise;
        rise.easing = tolvex::ui::entrance_easing();
        rise.duration = 360ms;
        rise.tween(animation::MotionChannel::opacity, 0, 1).tween(animation::MotionChannel::y, RISE_FROM_PX, 0);
        tolvex::ui::play_motion(panel, rise);
    }
    Element entry = fw::ui::box(Style().absolute().inset(0)).test_id(options->test_id + "-layer").child(backdrop).child(panel);
    layer.add(entry);

    fw::ui::ModalKeyScopeOptions keys;
    keys.on_escape = ask_close;
    keys.passes_other_keys = false;
    keys.focus_root = panel.id();
    keys.restores_focus = true;
    (void)fw::ui::open_modal_key_scope(std::move(keys));
}

}  // namespace

fw::ui::Child bottom_sheet(BottomSheetOptions options) {
    // The effect and the gesture handlers outlive this call, so they share ownership of the
    // options instead of referring to the parameter.
    auto shared = std::make_shared<const BottomSheetOptions>(std::move(options));
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    if (input != nullptr) {
        fw::ui::OverlayLayer* layer = &fw::ui::OverlayLayer::of(input->window());
        // The effect owns what an opening makes, so its next run (the sheet closing) or the disposal of
        // the component takes the elements out of the layer and closes the key scope.
        (void)reactive::create_effect([shared, layer] {
            // This call stays outside untrack: it is the read that subscribes the effect to the
            // open state.
            if (!shared->is_open())
                return;
            // Signals read while the content is built must not subscribe the effect, or a change
            // in one would tear down and rebuild the open sheet.
            reactive::untrack([&] { open_sheet(shared, *layer); });
        });
    }
    return fw::ui::show_when([] { return false; }, [] { return fw::ui::Built(); });
}

}  // namespace tolvex::shell
