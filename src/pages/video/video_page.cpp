/*
 * Builds the page's elements and wires the signals that drive them. video_page() starts the audio
 * ticker, whose frames reach the surface through the frame signal and, for five of their numbers,
 * through separate scalar signals that an effect fills. The effect choice runs in a loop: the
 * picker writes the setting, a memo reads it back, and both the surface and the picker's label
 * follow that memo. What the stage holds depends on conditions over the player's state, so its
 * pieces come and go while the page itself stays.
 */
#include "pages/video/video_page.h"

#include "framework/desktop/app_core.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/canvas/shader_view.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/video/effect_surface.h"
#include "pages/video/video_status.h"
#include "pages/video/visual_effect_choice.h"
#include "pages/visuals/artwork_probe.h"
#include "player/store/player_readers.h"
#include "settings/settings_store.h"
#include "shell/page_frame.h"
#include "shell/window_controls.h"

#include <chrono>

namespace tolvex::pages::video {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using namespace std::chrono_literals;

namespace {

// The stage is placed absolutely and does not follow the header in the layout. The header is 120
// high, so 132 leaves a gap of 12 below it; a change to that height has to be made here too.
constexpr float STAGE_TOP_PX = 132.0f;
// The two radii are used only when the theme gives no number for "radius-xl" or "radius-sm".
constexpr float DEFAULT_RADIUS_XL_PX = 24.0f;
constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;

fw::ui::Rgba white(float alpha) {
    return {1, 1, 1, alpha};
}

// Either one is enough: a video status without a video already takes the effects, the chip and the
// idle view off the stage and the picker out of the header.
bool shows_video() {
    return player::read_video().has_value() || player::read_video_status().has_value();
}

// A paused track still counts as active, so pausing keeps the chip on the stage; the idle view
// needs a stopped player or no track.
bool has_active_track() {
    return player::current_track().has_value() && player::read_playback_status() != player::PlaybackStatus::Stopped;
}

void open_audio_capture_settings() {
    // The answer is dropped: the desktop may refuse the scheme, and the user sees the same either way.
    fw::desktop::desktop_services().open_address(AUDIO_CAPTURE_SETTINGS_LINK, [](auto) {});
}

Element capture_allow_button() {
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill);
    button.style(style().colour(white(1.0f)).padding_x(8));
    button.child(fw::ui::text(tr("video.allow")).style(style().font_size(kit::TEXT_XS_PX).font_weight(600)));
    button.label(tr("video.allow")).test_id(VIDEO_ALLOW_TEST_ID);
    return kit::on_press(button, [] { open_audio_capture_settings(); });
}

Element video_status_chip(const visuals::FrameSignal& frame) {
    // Narrows the frame to its feed kind, so the dot, the label and the button depend on that kind
    // and not on every new frame.
    const auto feed_kind = rx::create_memo([frame] { return frame.get()->feed; });
    Element dot = fw::ui::box(style().size(Len(7), Len(7)).pill().background([feed_kind] {
                      return fw::ui::token(std::string(video_status_dot_token(feed_kind.get())));
                  })).test_id(VIDEO_CHIP_DOT_TEST_ID);
    Element label = fw::ui::text([feed_kind] { return tr(video_status_key(feed_kind.get())); })
                        .style(style().font_size(kit::TEXT_XS_PX).font_weight(500).colour(white(0.85f)).one_line())
                        .test_id(VIDEO_CHIP_TEXT_TEST_ID);
    Element chip = fw::ui::box(style()
                                   .absolute()
                                   .top(14)
                                   .right(14)
                                   .row()
                                   .items_center()
                                   .gap(kit::SPACE_MD_PX)
                                   .padding_y(6)
                                   .padding_left(12)
                                   .padding_right(12)
                                   .pill()
                                   .background(fw::ui::Rgba{0, 0, 0, 0.45f}))
                       .test_id(VIDEO_CHIP_TEST_ID)
                       .child(dot)
                       .child(label)
                       .child(fw::ui::show_when([feed_kind] { return feed_kind.get() == FeedKind::StandIn; },
                                                [] { return capture_allow_button(); }));
    return chip;
}

Element video_idle_view() {
    Element icon = kit::icon_element(kit::Icon::Film, 36);
    icon.style(style().colour(white(0.6f)));
    Element view =
        fw::ui::box(style().absolute().inset(0).center().gap(kit::SPACE_LG_PX))
            .test_id(VIDEO_IDLE_TEST_ID)
            .child(icon)
            .child(fw::ui::text(tr("video.idle")).style(style().font_size(kit::TEXT_2XL_PX).colour(white(0.75f))));
    kit::play_entrance(view, {.duration = 360ms, .from_y = 10.0f});
    return view;
}

// The picker holds no choice of its own. A press hands the item's name to set_visual_effect, the
// settings change, and the new name comes back through `effect_choice` to the label and the tick.
Element effect_picker(const rx::Memo<VisualEffect>& effect_choice) {
    // Asked once for each picker built, so the list of items and the current name rest on the same
    // answer. If they differed, the current name could be one that the list does not hold.
    const ShaderOptions shaders = fw::ui::shaders_can_draw() ? ShaderOptions::Available : ShaderOptions::Hidden;
    const auto items = effect_picker_items(shaders);
    // With a stored Aurora and the shaders hidden, shown_effect gives Nebula and this returns
    // "nebula", while the setting itself keeps Aurora.
    const auto current_name = [effect_choice, shaders] {
        return std::string(visual_effect_name(shown_effect(effect_choice.get(), shaders)));
    };
    fw::ui::Select picker = fw::ui::select({
        .items = items,
        .value = current_name,
        .on_change = [](const std::string& name) { set_visual_effect(name); },
        .popup_style = style()
                           .min_width(180)
                           .padding(4)
                           .background(fw::ui::token("popover"))
                           .border(1, fw::ui::token("border"))
                           .radius(10)
                           .shadow_preset("xl"),
        .item_style = style().height(30).padding_x(8).radius(6).row().items_center().focus(
            style().background(fw::ui::token("accent"))),
        .item_view =
            [current_name](const fw::ui::SelectItem& item) {
                Element row = fw::ui::box(style()
                                              .row()
                                              .grow(1)
                                              .items_center()
                                              .gap(kit::SPACE_LG_PX)
                                              .justify(fw::ui::layout::Justify::SpaceBetween));
                row.child(fw::ui::text(item.label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(500)));
                // The condition calls current_name each time it is evaluated, so the tick can move
                // to another row without the rows being made again. The item's value is copied
                // because `item` is only a reference to the view's argument.
                row.child(fw::ui::show_when([current_name, value = item.value] { return current_name() == value; },
                                            [] { return kit::icon_element(kit::Icon::Check, 14); }));
                return row;
            },
    });
    Element chevron = kit::icon_element(kit::Icon::ChevronDown, 14);
    chevron.style(style().colour(fw::ui::token("muted-foreground")));
    Element trigger =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .height(32)
                        .gap(kit::SPACE_MD_PX)
                        .padding_left(12)
                        .padding_right(8)
                        .background(fw::ui::token("muted"))
                        .radius([] {
                            return fw::ui::RadiusValue(
                                fw::ui::theme_number("radius-sm").value_or(DEFAULT_RADIUS_SM_PX));
                        })
                        .cursor(fw::ui::Cursor::Pointer)
                        .hover(style().background(fw::ui::token("hover")))
                        .focus_visible(style().outline(2, fw::ui::token("ring"))))
            .label(tr("video.effect"))
            .test_id(VIDEO_PICKER_TEST_ID)
            .focusable()
            .child(fw::ui::text([items, current_name] { return fw::ui::select_label(items, current_name()); })
                       .style(style().font_size(kit::TEXT_BASE_PX).font_weight(500).one_line())
                       .test_id(VIDEO_PICKER_LABEL_TEST_ID))
            .child(chevron);
    picker.trigger(trigger);
    return picker.element();
}

Element page_header(const rx::Memo<VisualEffect>& effect_choice) {
    // The subtitle is passed as a callback, so it follows the current track; the title is a plain
    // string, translated once when the header is built.
    Element title_block = shell::page_titles(
        tr("nav.video"), [] { return video_subtitle_for(player::current_track(), tr("video.subtitle")); },
        shell::SubtitleLines::One);
    return fw::ui::box(style()
                           .row()
                           .height(120)
                           .padding_top(28)
                           .padding_x(shell::page_gutter)
                           // The picker sits in the window's title strip: it keeps clear of the window's controls.
                           .padding_right(shell::WINDOW_CONTROLS_WIDTH_PX + 8.0f)
                           .gap(kit::SPACE_XL_PX)
                           .justify(fw::ui::layout::Justify::SpaceBetween)
                           .shrink(0))
        .test_id(VIDEO_HEADER_TEST_ID)
        .child(title_block)
        .child(
            fw::ui::show_when([] { return !shows_video(); }, [effect_choice] { return effect_picker(effect_choice); }));
}

}  // namespace

Element video_page() {
    // Picks one field out of the settings, so what hangs on the choice depends on the effect and
    // not on the whole settings value.
    const auto effect_choice = rx::create_memo(
        [] { return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.video_effect; }); });
    const visuals::FrameSignal frame = visuals::start_audio_levels_ticker();
    // Stays at 0 by 0 until the stage's first layout reports a size, so the canvas draw has to
    // cope with an empty stage.
    const auto stage_size = rx::create_signal(visuals::StageSize{0.0f, 0.0f});
    ScalarSignals scalars{rx::create_signal(0.0f), rx::create_signal(0.0f), rx::create_signal(0.0f),
                          rx::create_signal(0.0f), rx::create_signal(0.0f)};
    // Reading the frame signal here makes the effect run again for each new frame. The indexes
    // must keep the order of SCALAR_UNIFORM_NAMES, since the shader's uniforms are bound by
    // position: bass at 0 up to travel at 4.
    rx::create_effect([frame, scalars] {
        // Holding the shared pointer keeps this frame alive and unchanged while its five values
        // are copied, even if the ticker publishes another.
        const visuals::SharedFrame current = frame.get();
        // Batched so that dependents are told once, after all five are set, and do not see the
        // bass of one frame beside the beat of the last.
        rx::batch([&] {
            scalars[0].set(current->bass);
            scalars[1].set(current->mid);
            scalars[2].set(current->high);
            scalars[3].set(current->beat);
            scalars[4].set(current->travel);
        });
    });

    Element stage = fw::ui::box(style()
                                    .absolute()
                                    .top(STAGE_TOP_PX)
                                    .left(shell::page_gutter)
                                    .right(shell::page_gutter)
                                    .bottom(shell::page_gutter)
                                    .background(fw::ui::BLACK)
                                    .radius([] {
                                        return fw::ui::RadiusValue(
                                            fw::ui::theme_number("radius-xl").value_or(DEFAULT_RADIUS_XL_PX));
                                    })
                                    .overflow_hidden())
                        .test_id(VIDEO_STAGE_TEST_ID)
                        .on_layout([stage_size](fw::ui::layout::Size size) {
                            // This is the size that the canvas draw reads, so resizing the window
                            // reaches the effect through this signal, with no rebuild of the
                            // surface.
                            stage_size.set({size.width, size.height});
                        });
    // Sits outside the conditions below, so the probe stays in place while a video is shown.
    stage.child(visuals::artwork_probe_view());
    // Asks only about video, not about a track, so the surface is also present while the idle view
    // is shown.
    stage.child(fw::ui::show_when([] { return !shows_video(); },
                                  [=] {
                                      return fw::ui::box(style().absolute().inset(0))
                                          .child(effect_surface_view({effect_choice, frame, stage_size, scalars}));
                                  }));
    // This condition and the next differ only in has_active_track(), so without a video exactly
    // one of the chip and the idle view is there.
    stage.child(fw::ui::show_when([] { return !shows_video() && has_active_track(); },
                                  [frame] { return video_status_chip(frame); }));
    stage.child(
        fw::ui::show_when([] { return !shows_video() && !has_active_track(); }, [] { return video_idle_view(); }));
    kit::play_entrance(stage, {.duration = 500ms, .from_scale = 0.97f});

    // The zero basis and zero minimum height let the page take the height its container has left
    // and shrink below the height of its content.
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).child(page_header(effect_choice)).child(stage);
}

}  // namespace tolvex::pages::video
