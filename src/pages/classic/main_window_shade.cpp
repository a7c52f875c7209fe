/*
 * Builds the controls of the one-line main window: a small visualiser, the time, six pictureless
 * press areas and a seek slider. It draws no background and lets presses between its controls fall
 * through, so it depends on a title strip lying beneath it. Time, thumb and visualiser picture are
 * read in closures, so they follow the player while the layout itself stays fixed.
 */
#include "pages/classic/main_window_shade.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_slider.h"
#include "pages/classic/classic_sprites.h"
#include "pages/classic/classic_transport.h"
#include "pages/classic/skin_text.h"
#include "pages/classic/time_display.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "shell/drag_strip.h"

#include <algorithm>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

// Draws nothing, so what the user sees is the picture beneath; the label is what names the
// control. Position and size are in skin pixels and must match that picture.
Element labelled_hotspot(float scale, float x, float y, float w, float h, std::string label,
                         std::function<void()> action) {
    return kit::on_press(as_control(fw::ui::box(skin_place(scale, {x, y, w, h})), std::move(label)), std::move(action));
}

const char* shade_thumb_sprite_name(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms) {
    float fraction = 0;
    if (duration_ms && *duration_ms > 0)
        fraction = std::min(1.0f, static_cast<float>(position_ms) / static_cast<float>(*duration_ms));
    if (fraction < 0.33f)
        return "shade_thumb_l";
    if (fraction > 0.66f)
        return "shade_thumb_r";
    return "shade_thumb";
}

Element main_window_shade(skins::ClassicSkinRef skin, float scale,
                          fw::reactive::Signal<std::optional<fw::ui::Image>> shade_image) {
    // Placed absolutely at the corner so that it overlays the strip instead of taking up space
    // beside it. BoxNone lets presses in the gaps reach the strip, which needs them for moving the
    // window and for the double press.
    Element root = fw::ui::box(Style()
                                   .absolute()
                                   .left(0)
                                   .top(0)
                                   .width(275 * scale)
                                   .height(14 * scale)
                                   .pointer_events(fw::ui::PointerEvents::BoxNone))
                       .test_id("classic-shaded");
    Element vis = fw::ui::box(skin_place(scale, {79, 5, 38, 5})).test_id("classic-shaded-vis");
    // Marked so that a press here reaches the visualiser instead of starting a window move.
    shell::mark_window_drag(vis, shell::WindowDrag::KeepsPresses);
    vis.child(new_element(SpriteSource([shade_image] { return shade_image.get(); })));
    // Always steps the mode: unlike the full window's visualiser, it does not look at Ctrl or
    // Meta.
    root.child(kit::on_press(vis, cycle_vis_mode));
    // Clips the text to 30 × 6 skin pixels so that a longer time cannot run into the controls
    // beside it.
    root.child(fw::ui::box(skin_place(scale, {127, 4, 30, 6}).overflow_hidden())
                   .test_id("classic-shaded-time")
                   .child(skin_text_view(
                       skin, [] { return mini_time_text(display_time_ms()); }, scale)));
    // The five areas from previous to next adjoin: 169, 176, 186, 195 and 204, ending at 214.
    // Eject starts at 215, one pixel further on.
    root.child(labelled_hotspot(scale, 169, 2, 7, 10, fw::i18n::tr("player.previous"), player::previous_track)
                   .test_id("classic-shaded-previous"));
    root.child(labelled_hotspot(scale, 176, 2, 10, 10, fw::i18n::tr("player.play"), player::play)
                   .test_id("classic-shaded-play"));
    root.child(labelled_hotspot(scale, 186, 2, 9, 10, fw::i18n::tr("player.pause"), player::pause)
                   .test_id("classic-shaded-pause"));
    root.child(labelled_hotspot(scale, 195, 2, 9, 10, fw::i18n::tr("player.stop"), player::stop_playback)
                   .test_id("classic-shaded-stop"));
    root.child(labelled_hotspot(scale, 204, 2, 10, 10, fw::i18n::tr("player.next"), next_by_hand)
                   .test_id("classic-shaded-next"));
    root.child(labelled_hotspot(scale, 215, 2, 10, 10, fw::i18n::tr("winamp.eject"), eject_files)
                   .test_id("classic-shaded-eject"));
    // The track picture and the slider use the same rectangle; the picture goes in first so that
    // the thumb draws over it.
    root.child(positioned_sprite(fw::ui::box(), skin_sprite(*skin, "shade_pos"), scale, {226, 4, 17, 7})
                   .test_id("classic-shaded-posbar"));
    // The thumb is 3 wide and as high as the 7-pixel track, and has no separate pressed picture.
    // Its sprite is chosen from position and duration at each evaluation, so it changes as
    // playback moves on.
    root.child(classic_slider(
                   playback_fraction_value(),
                   [skin] {
                       return skin_sprite(
                           *skin, shade_thumb_sprite_name(player::read_position_ms(), player::read_duration_ms()));
                   },
                   std::nullopt, scale, {226, 4, 17, 7}, {3, 7, 0}, fw::i18n::tr("player.seek"))
                   .test_id("classic-shaded-seek"));
    return root;
}

}  // namespace tolvex::pages::classic
