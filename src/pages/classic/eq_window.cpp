/*
 * Builds the equalizer as element trees in two forms, and a host that swaps them and changes its
 * height when the shaded setting flips. Sprite choices, selected states and thumb positions are
 * passed as functions that read the settings or the player when evaluated, so no gain or switch is
 * stored here. Presses and drags go the other way, to writer functions, and the new value returns
 * to the view through the settings. Skin and scale are plain values taken at build time, so a
 * change of either needs a new build.
 */
#include "pages/classic/eq_window.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_slider.h"
#include "pages/classic/classic_sprites.h"
#include "pages/classic/eq_graph.h"
#include "pages/classic/eq_settings.h"
#include "player/store/player_readers.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <cmath>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// The host's height and its choice of form both go through this reader, so the two cannot
// disagree.
bool read_eq_shaded() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.eq_shaded; });
}

// A two-state skin button: both sprites chosen again whenever its flag changes, selected while it holds.
Element flag_button(const skins::ClassicSkinRef& skin, float scale, SkinRect rect, const char* on_name,
                    const char* off_name, std::function<bool()> flag, const char* label_key, const char* test_id,
                    std::function<void()> action) {
    // The selected state calls the same `flag` as the two pictures below, so they agree. The group
    // mark is what lets the pressed layer answer to a press on the whole button.
    Element button = as_control(fw::ui::box(skin_place(scale, rect)), fw::i18n::tr(label_key))
                         .group()
                         .selected(fw::ui::Source<bool>([flag] { return flag(); }))
                         .test_id(test_id);
    // Owned strings, because the closures run after this call has returned and the pressed layer
    // appends to them with `+`, which two plain char pointers would not allow.
    const std::string on(on_name);
    const std::string off(off_name);
    button.child(style_inset_zero(
        new_element(SpriteSource([skin, flag, on, off] { return skin_sprite(*skin, flag() ? on : off); }))));
    // The pressed layer is added second so that it covers the normal picture, and stays at opacity
    // 0 until the button is held. Its name is the current one plus a suffix: with the flag on,
    // "eq_on_on" becomes "eq_on_on_p".
    button.child(style_inset_zero(new_element(SpriteSource([skin, flag, on, off] {
                     return skin_sprite(*skin, (flag() ? on : off) + "_p");
                 }))).style(Style().opacity(0.0f).group_pressed(Style().opacity(1.0f))));
    return kit::on_press(button, std::move(action));
}

// The label also forms the test id, so "0 dB" gives "classic-eq-mark-0 dB"; changing the text
// changes the id.
Element level_mark(float scale, SkinRect rect, const char* label, float gain) {
    return kit::on_press(
        as_control(fw::ui::box(skin_place(scale, rect)), label).test_id(std::string("classic-eq-mark-") + label),
        [gain] { set_all_eq_bands(gain); });
}

// k must be 0..9 or PREAMP_SLIDER. The preamp is tested first because its index, 10, lies past the
// last band. The setting is read on each call, which keeps the closures that use this current.
float read_gain(std::size_t k) {
    const settings::Eq eq = settings::read_eq_setting();
    return k == PREAMP_SLIDER ? eq.preamp : eq.bands[k];
}

}  // namespace

// Both comparisons are strict, so 0.2 gives `low`, 0.5 `middle` and 0.9 `high`, and a NaN falls
// through to `middle`. The result is one of the pointers passed in, so those must outlive its use;
// the callers here pass literals.
const char* shade_thumb_name(float fraction, const char* low, const char* middle, const char* high) {
    if (fraction < 0.33f)
        return low;
    if (fraction > 0.66f)
        return high;
    return middle;
}

// The layer fills the whole window, so the frame picture and the slider can both be placed in
// window coordinates. Eleven such layers lie over one another and over the buttons; BoxNone keeps
// the empty part of a layer from taking presses meant for what is below.
Element eq_slider(const skins::ClassicSkinRef& skin, float scale, std::size_t k, float x, std::string label) {
    const SkinRect track{x, 38, 14, 63};
    Element layer = style_inset_zero(fw::ui::box(Style().pointer_events(fw::ui::PointerEvents::BoxNone)));
    layer.child(fw::ui::box(skin_place(scale, track))
                    .test_id("classic-eq-frame-" + std::to_string(k))
                    .child(new_element(SpriteSource([skin, k]() -> std::optional<fw::ui::Image> {
                        // For example, with 28 frames a gain of 0 dB gives 27 × 12 / 24 = 13.5,
                        // which rounds to frame 14. A skin without frames gives no index, and
                        // returning early then keeps the lookup below off an empty list.
                        const auto frame = eq_slider_frame(skin->eq_slider_frames.size(), read_gain(k));
                        if (!frame)
                            return std::nullopt;
                        return skin->eq_slider_frames[*frame];
                    }))));
    // Reading and writing are inverse mappings: +6 dB reads as 0.25, and a thumb at 0.25 writes +6
    // dB. Near the centre they differ on purpose: 0.49 would be 0.24 dB, is written as exactly 0
    // and reads back as 0.5.
    const SliderValue value{[k] { return eq_fraction(read_gain(k)); }, [k](float c) { set_eq_band(k, c); }};
    // Added after the frame picture so that the thumb draws over it. The normal thumb is a
    // function, while the pressed one is looked up once, here.
    layer.child(classic_slider(
                    value, [skin] { return skin_sprite(*skin, "eq_thumb"); }, skin_sprite(*skin, "eq_thumb_p"), scale,
                    track, ThumbSize{.width = 11, .height = 11, .top = 0, .left = 1}, std::move(label),
                    SliderAxis::Vertical)
                    .test_id("classic-eq-slider-" + std::to_string(k)));
    return layer;
}

Element eq_window(const ClassicWindowInputs& in) {
    const float s = in.scale;
    // A reference into `in`, but the closures below capture `skin` by value and so hold their own
    // copy, which they need because they run after this function returns.
    const auto& skin = in.skin;
    Element root = fw::ui::box(Style().width(275 * s).height(116 * s)).test_id("classic-eq");
    // The background goes in first; the later children draw over it.
    root.child(positioned_sprite(fw::ui::box(), skin_sprite(*skin, "eq_bg"), s, {0, 0, 275, 116}));
    Element strip = fw::ui::box(skin_place(s, {0, 0, 275, 14})).test_id("classic-eq-title");
    strip.child(new_element(SpriteSource(
        [skin, active = in.active] { return skin_sprite(*skin, active.get() ? "eq_title" : "eq_title_inactive"); })));
    root.child(drag_handle(strip, in.drag));
    root.child(sprite_button(*skin, s, {254, 3, 9, 9}, "", "eq_shade_p", fw::i18n::tr("winamp.shade"), shade_eq_window)
                   .test_id("classic-eq-shade"));
    root.child(sprite_button(*skin, s, {264, 3, 9, 9}, "eq_close", "eq_close_p", fw::i18n::tr("winamp.close_eq"),
                             close_eq_window)
                   .test_id("classic-eq-close"));
    // Each switch reads the whole equalizer setting when evaluated and hands its writer over as a
    // function, so a change made elsewhere shows here too.
    root.child(flag_button(
        skin, s, {14, 18, 26, 12}, "eq_on_on", "eq_on_off", [] { return settings::read_eq_setting().enabled; },
        "winamp.eq_on", "classic-eq-on", toggle_eq_enabled));
    root.child(flag_button(
        skin, s, {40, 18, 32, 12}, "eq_auto_on", "eq_auto_off", [] { return settings::read_eq_setting().is_auto; },
        "winamp.eq_auto", "classic-eq-auto", toggle_eq_auto));
    root.child(sprite_button(*skin, s, {217, 18, 44, 12}, "eq_presets", "eq_presets_p",
                             fw::i18n::tr("winamp.eq_presets"), eq_presets_menu)
                   .test_id("classic-eq-presets"));
    root.child(fw::ui::box(skin_place(s, {86, 17, 113, 19}))
                   .test_id("classic-eq-graph")
                   .child(new_element(SpriteSource([skin] { return eq_graph_image(*skin); }))));
    // The preamp uses the same builder as the bands; only its index and position set it apart. It
    // spans x 21 to 35, the level marks 45 to 67, and the bands start at 78.
    root.child(eq_slider(skin, s, PREAMP_SLIDER, 21, fw::i18n::tr("winamp.preamp")));
    root.child(level_mark(s, {45, 36, 22, 8}, "+12 dB", 12));
    root.child(level_mark(s, {45, 64, 22, 8}, "0 dB", 0));
    root.child(level_mark(s, {45, 95, 22, 8}, "-12 dB", -12));
    // Tracks are 14 wide and start 18 apart, leaving gaps of 4: band 0 stands at 78 and band 9 at
    // 78 + 162 = 240, ending at 254 of the window's 275.
    for (std::size_t k = 0; k < settings::BAND_COUNT; ++k)
        root.child(eq_slider(skin, s, k, 78.0f + 18.0f * float(k), band_label(EQ_BAND_HZ[k])));
    return root;
}

Element eq_shade_bar(const ClassicWindowInputs& in) {
    const float s = in.scale;
    const auto& skin = in.skin;
    Element bar = fw::ui::box(Style().width(275 * s).height(14 * s)).test_id("classic-eq-shaded");
    // The drag handle fills the bar and is added first, so the sliders and buttons added after it
    // lie on top and can be pressed.
    Element handle = style_inset_zero(fw::ui::box()).test_id("classic-eq-shaded-drag");
    handle.child(fw::ui::box(skin_place(s, {0, 0, 275, 14})).child(new_element(SpriteSource([skin, active = in.active] {
        return skin_sprite(*skin, active.get() ? "eqs_bg" : "eqs_bg_inactive");
    }))));
    bar.child(drag_handle(handle, in.drag));
    bar.child(classic_slider(
                  volume_value(),
                  [skin] {
                      return skin_sprite(
                          *skin, shade_thumb_name(player::read_volume(), "eqs_vol_l", "eqs_vol_c", "eqs_vol_r"));
                  },
                  std::nullopt, s, {61, 4, 97, 7}, {3, 7, 0}, fw::i18n::tr("player.volume"))
                  .test_id("classic-eq-shaded-volume"));
    bar.child(classic_slider(
                  balance_value(),
                  [skin] {
                      // Maps balance from −1..1 to 0..1 for the thumb choice: −0.5 becomes 0.25
                      // and picks the left thumb, 0 becomes 0.5 and picks the centre one.
                      const float f = (settings::read_balance_setting() + 1.0f) * 0.5f;
                      return skin_sprite(*skin, shade_thumb_name(f, "eqs_bal_l", "eqs_bal_c", "eqs_bal_r"));
                  },
                  std::nullopt, s, {164, 4, 43, 7}, {3, 7, 0}, fw::i18n::tr("winamp.balance"))
                  .test_id("classic-eq-shaded-balance"));
    bar.child(sprite_button(*skin, s, {254, 3, 9, 9}, "eqs_unshade", "eqs_unshade_p", fw::i18n::tr("winamp.shade"),
                            expand_eq_window)
                  .test_id("classic-eq-expand"));
    bar.child(sprite_button(*skin, s, {264, 3, 9, 9}, "eqs_close", "eqs_close_p", fw::i18n::tr("winamp.close_eq"),
                            close_eq_window)
                  .test_id("classic-eq-shaded-close"));
    return bar;
}

Element eq_window_host(const ClassicWindowInputs& inputs) {
    const float s = inputs.scale;
    // At scale 2 the height is 232, or 28 when shaded. Both builders capture `inputs` by value,
    // since they run again on later switches, when the caller's reference may be gone.
    return fw::ui::box(Style()
                           .width(275 * s)
                           .height(fw::ui::Source<fw::ui::Len>(
                               [s] { return fw::ui::Len((read_eq_shaded() ? 14.0f : 116.0f) * s); }))
                           .flex(0, 0, fw::ui::auto_length())
                           .overflow_hidden())
        .label(fw::i18n::tr("winamp.equalizer"))
        .test_id("classic-eq-host")
        .child(fw::ui::show_when([] { return !read_eq_shaded(); }, [inputs] { return eq_window(inputs); },
                                 [inputs] { return eq_shade_bar(inputs); }));
}

}  // namespace tolvex::pages::classic
