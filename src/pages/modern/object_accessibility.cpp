/*
 * Gives a skin object's element its accessible name, role and actions, working from the object's
 * id. describe_object takes one snapshot through read_object and picks the name and role from it.
 * The closures it installs keep just the id and look the object up again when they run, so they
 * hold no pointer into the engine. Reads go through a borrow of the host slot, while changes go
 * through with_host_state and are followed by modern_page_wiring once that call has returned.
 */
#include "pages/modern/object_accessibility.h"

#include "framework/i18n/translate.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_pointer.h"
#include "pages/modern/page_update.h"
#include "wal/engine/core/gui_record.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace engine = wal::engine;

namespace {

constexpr double PERCENT = 100.0;
constexpr double SLIDER_STEP_PERCENT = 5.0;

struct Described {
    engine::WidgetKind kind = engine::WidgetKind::Other;
    std::string action;
    std::string tooltip;
};

// Copies what is needed out of the record, so nothing refers to the engine after the borrow ends.
// The action is lowercased here because action_name compares exactly: "PLAY" in a skin still finds
// "play".
std::optional<Described> read_object(std::uint32_t object) {
    const auto shared = modern_host().borrow();
    if (!*shared)
        return std::nullopt;
    const engine::GuiRecord* record = engine::gui_record((*shared)->engine, object);
    if (!record)
        return std::nullopt;
    return Described{record->kind, wal::maki::ascii_lower(engine::attr_text(record->params, "action")),
                     std::string(engine::attr_text(record->params, "tooltip"))};
}

// The slider's value as a share of its range, 0..100; none while the engine is busy or the object gone.
std::optional<double> slider_percent(std::uint32_t object) {
    // A value can be asked for while the engine is in use, so this tries the borrow and gives none
    // on failure, where read_object borrows outright.
    const auto shared = modern_host().try_borrow();
    if (!shared || !**shared)
        return std::nullopt;
    const engine::GuiRecord* record = engine::gui_record((**shared)->engine, object);
    if (!record)
        return std::nullopt;
    const auto [low, high] = engine::slider_value_range(record->params);
    // A range of one value would divide by zero below.
    if (low == high)
        return 0.0;
    // For a range of 0..255 and position 64 the share is 0.251, reported as 25. A reversed range
    // works too: from 100 down to 0, position 25 gives -75 / -100, so 75.
    const double share = (double(record->position) - double(low)) / (double(high) - double(low));
    return std::round(std::clamp(share, 0.0, 1.0) * PERCENT);
}

void set_slider_percent(std::uint32_t object, double percent) {
    (void)with_host_state([&](ModernHostState& state) {
        const engine::GuiRecord* record = engine::gui_record(state.engine, object);
        if (!record)
            return;
        const auto [low, high] = engine::slider_value_range(record->params);
        // The distance from the low end, without low itself added: 50 percent of a range -100..100
        // gives 100, not 0. It is negative when the range is reversed.
        const double offset = (double(high) - double(low)) * std::clamp(percent / PERCENT, 0.0, 1.0);
        apply_slider_offset(state.engine, object, std::int64_t(std::llround(offset)), SliderStep::Final);
    });
    modern_page_wiring();
}

void click(std::uint32_t object) {
    (void)with_host_state([&](ModernHostState& state) {
        // Press and release happen within one hold of the state, so no other use of the host comes
        // between them. The release is passed as Inside, and both use the place 0, 0.
        object_button_down(state.engine, object, engine::MouseButton::Left, 0, 0);
        object_button_up(state.engine, object, engine::MouseButton::Left, 0, 0, ReleasePlace::Inside);
    });
    modern_page_wiring();
}

}  // namespace

std::optional<std::string> action_name(std::string_view action) {
    struct Named {
        std::string_view action;
        const char* key;
    };
    // The same words as the player bar's and the classic window's controls.
    static constexpr Named NAMES[] = {
        {"play", "player.play"},
        {"pause", "player.pause"},
        {"stop", "player.stop"},
        {"prev", "player.previous"},
        {"next", "player.next"},
        {"eject", "winamp.eject"},
        {"volume", "player.volume"},
        {"seek", "player.seek"},
        {"pan", "winamp.balance"},
        {"mute", "player.mute"},
        {"toggle_shuffle", "player.shuffle"},
        {"toggle_repeat", "player.repeat"},
        {"eq_toggle", "winamp.eq_on"},
        {"eq_reset", "winamp.eq_reset"},
        {"minimize", "window.minimise"},
        {"close", "common.close"},
    };
    for (const Named& named : NAMES)
        if (named.action == action)
            return fw::i18n::tr(named.key);
    return std::nullopt;
}

void describe_object(fw::ui::Element& element, std::uint32_t object) {
    const std::optional<Described> described = read_object(object);
    if (!described)
        return;
    // A known action wins over the skin's tooltip. With neither, the name is empty and no label is
    // set.
    const std::string name = action_name(described->action).value_or(described->tooltip);
    if (!name.empty())
        element.label(name);
    if (described->kind == engine::WidgetKind::Slider) {
        element.role(fw::ui::Role::Adjustable);
        // Runs at each request for the value, so it follows the slider after the element is built.
        // A busy engine or a vanished object reads as 0.
        element.accessible_value([object] {
            return fw::ui::AccessibleValue{.value = slider_percent(object).value_or(0.0), .step = SLIDER_STEP_PERCENT};
        });
        element.on<fw::ui::SetValueRequest>(
            [object](const fw::ui::SetValueRequest& request) { set_slider_percent(object, request.value); });
        return;
    }
    // Every kind other than a slider gets the button role and the click below, and a toggle is
    // also made checkable.
    element.role(fw::ui::Role::Button);
    if (described->kind == engine::WidgetKind::ToggleButton)
        element.checkable();
    element.on<fw::ui::PressEvent>([object](const fw::ui::PressEvent& press) {
        if (press.kind == 1)  // a pointer's press is the pointer handlers' own
            click(object);
    });
}

}  // namespace tolvex::pages::modern
