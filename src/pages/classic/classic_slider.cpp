/*
 * Turns a fraction into a thumb offset in window pixels and back, and builds the volume, balance
 * and seek sliders on that. One animated offset is shared by two writers: an effect that follows
 * the value's source, and the pan bound to the track. The dragging flag decides between them, so
 * the effect leaves the offset alone while a pan runs. A press or the end of a pan turns pixels
 * into a fraction and hands it to the sink. The frame backgrounds are separate elements that read
 * the settings or the player directly.
 */
#include "pages/classic/classic_slider.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "kit/slider/slider.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "settings/settings_writers.h"
#include "shell/drag_strip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;

// A 68 wide track with a 14 wide thumb at scale 2 gives 108 px. The result is used as a divisor,
// so the floor of 1 also rules out division by zero, and NaN becomes 1.
float slider_travel(float track_width, float thumb_width, float scale) {
    const float travel = (track_width - thumb_width) * scale;
    return std::isnan(travel) ? 1.0f : std::max(travel, 1.0f);
}

// Half the thumb is taken off so that its centre lands under the pointer: with a 14 px thumb,
// scale 1 and travel 54, a press at 34 gives (34 - 7) / 54 = 0.5. Presses within half a thumb of
// either end clamp to 0 or 1.
float press_fraction(float x, float thumb_width, float scale, float travel) {
    const float f = (x - thumb_width * scale * 0.5f) / travel;
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

// A pan that reports no offset counts as offset 0, the start of the track.
float pan_end_fraction(std::optional<float> offset, float travel) {
    const float f = offset.value_or(0.0f) / travel;
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

float playback_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms) {
    // An unknown or zero duration puts the thumb at the start instead of dividing by zero; a
    // position past the end stops at 1.
    if (!duration_ms || *duration_ms == 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(position_ms) / static_cast<float>(*duration_ms));
}

void fraction_to_position_ms(float fraction) {
    // Read untracked so that a seek does not subscribe its caller to the duration. Without a
    // duration the seek is dropped; with 200000 ms, a fraction of 0.25 seeks to 50000 ms.
    const auto duration = reactive::untrack([] { return player::read_duration_ms(); });
    if (!duration)
        return;
    player::seek_to(static_cast<std::uint64_t>(std::llround(double(fraction) * double(*duration))));
}

SliderValue playback_fraction_value() {
    return {[] { return playback_fraction(player::read_position_ms(), player::read_duration_ms()); },
            fraction_to_position_ms};
}

SliderValue volume_value() {
    return {[] { return player::read_volume(); }, settings::set_volume_setting};
}

SliderValue balance_value() {
    // Maps -1..1 onto 0..1 and back: a balance of -0.5 shows at 0.25, and a thumb let go at 0.25
    // writes -0.5.
    return {[] { return (settings::read_balance_setting() + 1.0f) / 2.0f; },
            [](float f) { settings::set_balance_setting(2.0f * f - 1.0f); }};
}

std::optional<std::size_t> slider_frame(std::size_t frames, float value) {
    if (frames == 0)
        return std::nullopt;
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // With 28 frames and a value of 0.5 this is 27 × 0.5 = 13.5, so frame 14. The minimum below
    // keeps the index in range whatever the float conversion of the count does.
    const auto k = static_cast<std::size_t>(std::lround(float(frames - 1) * v));
    return std::min(k, frames - 1);
}

Element classic_slider(SliderValue value, SpriteSource thumb_sprite, std::optional<fw::ui::Image> pressed, float scale,
                       SkinRect track, ThumbSize thumb, std::string label, SliderAxis axis) {
    const bool vertical = axis == SliderAxis::Vertical;
    const float travel =
        vertical ? slider_travel(track.h, thumb.height, scale) : slider_travel(track.w, thumb.width, scale);
    // Untracked, so that a later change of the value moves the thumb through the effect below and
    // does not rebuild whatever is building this slider.
    const float start = std::clamp(reactive::untrack([&] { return value.source(); }), 0.0f, 1.0f);
    const auto offset = fw::ui::animation::create_animated_value(start * travel);
    const auto dragging = reactive::create_signal(false);
    Element track_box = fw::ui::box(skin_place(scale, track)).role(fw::ui::Role::Adjustable).label(std::move(label));
    // A screen reader reads and sets the value as the player bar's sliders give it.
    kit::expose_fraction_as_percent(track_box, value.source, value.sink, kit::SLIDER_KEY_STEP);
    (void)reactive::create_effect([source = value.source, offset, dragging, travel, id = track_box.id()] {
        // The source is read before the dragging check so that the effect stays subscribed to it
        // even in a run that returns early. The flag itself is read untracked, so starting or
        // ending a pan does not run the effect.
        const float v = source();
        if (dragging.get_untracked())
            return;
        offset.set((std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f)) * travel);
        fw::ui::notify_accessible_value(id);
    });

    Element thumb_box =
        fw::ui::box(Style()
                        .absolute()
                        .left(thumb.left * scale)
                        .top(thumb.top * scale)
                        .width(thumb.width * scale)
                        .height(thumb.height * scale))
            .animated(vertical ? fw::ui::AnimatedProperty::TranslateY : fw::ui::AnimatedProperty::TranslateX, offset);
    thumb_box.child(style_inset_zero(new_element(std::move(thumb_sprite))));
    if (pressed)
        thumb_box.child(
            style_inset_zero(new_element(std::move(*pressed))).style(Style().opacity(fw::ui::Source<float>([dragging] {
                // Tied to the pan alone: a plain press writes the value without setting the flag,
                // so it does not bring up this sprite.
                return dragging.get() ? 1.0f : 0.0f;
            }))));

    shell::mark_window_drag(track_box, shell::WindowDrag::KeepsPresses);
    const auto sink = value.sink;
    const float thumb_length = vertical ? thumb.height : thumb.width;
    track_box.apply(fw::ui::on_press([sink, thumb_length, scale, travel, vertical](const fw::ui::PressEvent& event) {
        sink(press_fraction(vertical ? event.y : event.x, thumb_length, scale, travel));
    }));
    track_box.apply(fw::ui::on_pan(fw::ui::PanHandlers{
        .start = [dragging](const fw::ui::PanEvent&) { dragging.set(true); },
        .move = {},
        .end =
            [sink, offset, dragging, travel, vertical](const fw::ui::PanEvent& event) {
                // The order matters: the thumb is first put at the clamped end position, then the
                // flag is cleared, and the sink comes last. Were the sink called while the flag is
                // still set, the effect would ignore the value change it causes.
                const float f = pan_end_fraction(vertical ? event.offset_y : event.offset_x, travel);
                offset.set(travel * f);
                dragging.set(false);
                sink(f);
            },
    }));
    // The pan moves the same offset that the effect writes, limited to 0..travel, which is why the
    // effect has to stand back meanwhile.
    track_box.apply(
        fw::ui::bind_pan(vertical ? fw::ui::PanAxis::Vertical : fw::ui::PanAxis::Horizontal, offset, 0.0f, travel));
    track_box.child(thumb_box);
    return track_box;
}

namespace {

Element frame_background(const skins::ClassicSkinRef& skin, float scale, SkinRect rect, bool balance,
                         const char* test_id) {
    return fw::ui::box(skin_place(scale, rect))
        .test_id(test_id)
        .child(new_element(SpriteSource([skin, balance]() -> std::optional<fw::ui::Image> {
            const auto& frames = balance ? skin->balance_frames : skin->volume_frames;
            // Balance frames go by distance from the centre, so -0.5 and 0.5 show the same frame.
            // The reads happen inside the sprite source, so the picture is chosen anew from the
            // current value.
            const float v =
                balance ? std::min(std::fabs(settings::read_balance_setting()), 1.0f) : player::read_volume();
            const auto k = slider_frame(frames.size(), v);
            if (!k)
                return std::nullopt;
            return frames[*k];
        })));
}

// The source keeps the bare pointer, so the name must outlive it; the callers here pass string
// literals.
SpriteSource named(const skins::ClassicSkinRef& skin, const char* name) {
    return [skin, name] { return skin_sprite(*skin, name); };
}

}  // namespace

Element volume_background(const skins::ClassicSkinRef& skin, float scale) {
    return frame_background(skin, scale, {107, 57, 68, 13}, false, "classic-volume-frame");
}

Element balance_background(const skins::ClassicSkinRef& skin, float scale) {
    return frame_background(skin, scale, {177, 57, 38, 13}, true, "classic-balance-frame");
}

Element volume_slider(const skins::ClassicSkinRef& skin, float scale) {
    return classic_slider(volume_value(), named(skin, "vol_thumb"), skin_sprite(*skin, "vol_thumb_p"), scale,
                          {107, 57, 68, 13}, {14, 11, 1}, fw::i18n::tr("player.volume"))
        .test_id("classic-volume");
}

Element balance_slider(const skins::ClassicSkinRef& skin, float scale) {
    return classic_slider(balance_value(), named(skin, "bal_thumb"), skin_sprite(*skin, "bal_thumb_p"), scale,
                          {177, 57, 38, 13}, {14, 11, 1}, fw::i18n::tr("winamp.balance"))
        .test_id("classic-balance");
}

Element position_bar(const skins::ClassicSkinRef& skin, float scale) {
    // The slot has no size of its own and stays in place whether or not a track is current, while
    // the bar inside comes and goes.
    Element slot = fw::ui::box(Style().absolute().left(0).top(0).width(0).height(0)).test_id("classic-position-slot");
    slot.child(fw::ui::show_when(
        [] { return player::current_track().has_value(); },
        [skin, scale] {
            Element bar = fw::ui::box().test_id("classic-position");
            bar.child(positioned_sprite(fw::ui::box(), skin_sprite(*skin, "posbar"), scale, {16, 72, 248, 10}));
            bar.child(classic_slider(playback_fraction_value(), named(skin, "pos_thumb"),
                                     skin_sprite(*skin, "pos_thumb_p"), scale, {16, 72, 248, 10}, {29, 10, 0},
                                     fw::i18n::tr("player.seek"))
                          .test_id("classic-seek"));
            return bar;
        }));
    return slot;
}

}  // namespace tolvex::pages::classic
