/*
 * Builds the now-playing page as a stack: a solid background, the dimmed artwork, a gradient veil,
 * the header and the body with its artwork column and optional side panel. One NowPlayingMotion is
 * made first and its values are bound to the elements while they are built; the entrance starts
 * only once the tree is complete. The artwork is kept out of the common layer fade, since it has a
 * flight and an opacity of its own. Track and window size are read through memos and closures, so
 * the page follows them without being rebuilt. The close button and Escape both go through the
 * shell's open flag instead of starting the closing animation themselves.
 */
#include "pages/now_playing/now_playing_page.h"

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/now_playing/now_playing_motion.h"
#include "pages/now_playing/tabs_panel.h"
#include "pages/player_bar/seek_row.h"
#include "pages/player_bar/toggle_buttons.h"
#include "pages/player_bar/track_summary.h"
#include "pages/player_bar/transport_buttons.h"
#include "pages/player_bar/volume_control.h"
#include "pages/player_bar/window_size.h"
#include "pages/tracks/row_values.h"
#include "player/store/player_readers.h"
#include "shell/drag_strip.h"
#include "shell/shell_flags.h"

#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::AnimatedProperty;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

constexpr float BACKDROP_OPACITY = 0.45f;
// The veil's opacity at its top edge; at the bottom it reaches the full background colour.
constexpr float VEIL_TOP_ALPHA = 0.3f;
constexpr float HEADER_HEIGHT_PX = 64.0f;
constexpr float HEADER_TOP_PX = 14.0f;
constexpr float ARTWORK_RADIUS_PX = 24.0f;
// The placeholder note's size as a share of the artwork's side: a 400 px artwork would get a 168
// px note.
constexpr float NOTE_FRACTION = 0.42f;
constexpr float NOTE_ALPHA = 0.85f;
constexpr float GLOW_ALPHA = 0.5f;
// Shared by the texts and the seek row, so both stop growing at the same width.
constexpr float TEXT_MAX_WIDTH_PX = 520.0f;
constexpr float PLAY_DISC_PX = 60.0f;
constexpr float VOLUME_WIDTH_PX = 220.0f;
constexpr const char* MIDDLE_DOT_SEPARATOR = " \u00B7 ";
constexpr const char* NOW_PLAYING_LOG_TARGET = "kyv_app_tolvex::now_playing";

// Fills its parent and fades with the view. It takes no room in the layout, so layers lie over one
// another in the order they are added.
Element layer(const fw::ui::animation::AnimatedValue& entrance) {
    return fw::ui::box(style().absolute().inset(0)).animated(AnimatedProperty::Opacity, entrance);
}

Element header(const fw::ui::animation::AnimatedValue& entrance) {
    Element close = kit::button_style(kit::ButtonVariant::Secondary, kit::ControlSize::Medium, kit::ControlShape::Pill)
                        .style(style().width(34))
                        .label(fw::i18n::tr("common.close"))
                        .test_id(NOW_PLAYING_CLOSE_ID)
                        .child(kit::icon_element(kit::Icon::ChevronDown, 16));
    // The button sits inside the bar that moves the window, so it is marked to keep its presses;
    // otherwise a press on it would count as the start of a drag.
    shell::mark_window_drag(close, shell::WindowDrag::KeepsPresses);
    Element row = fw::ui::box(style()
                                  .row()
                                  .flex(1, 1, Len(0))
                                  .items_center()
                                  .justify(fw::ui::layout::Justify::SpaceBetween)
                                  .padding_x(24))
                      .child(fw::ui::text(fw::i18n::tr("now_playing.title"))
                                 .style(style()
                                            .font_size(kit::TEXT_XS_PX)
                                            .font_weight(600)
                                            .letter_spacing(1.2f)
                                            .colour(fw::ui::token("muted-foreground"))))
                      .child(kit::on_press(close, [] { shell::set_now_playing_open(false); }));
    // With shrink at 0 the header keeps its height when the window is low, and the body gives way
    // instead.
    Element bar = fw::ui::box(style().height(HEADER_HEIGHT_PX).shrink(0).padding_top(HEADER_TOP_PX))
                      .animated(AnimatedProperty::Opacity, entrance)
                      .test_id("now-playing-header")
                      .child(row);
    shell::mark_window_drag(bar, shell::WindowDrag::MovesWindow);
    return bar;
}

// Nests four boxes, each with one task: the outer slot holds the place in the layout and is what
// gets measured, the next carries the flight, the frame inside it breathes, and the cover clips
// the picture. Flight and pulse both animate the scale, so they need separate elements for the two
// to multiply instead of competing for one property.
Element artwork_box(const NowPlayingMotion& motion, reactive::Memo<std::optional<std::string>> artwork) {
    const fw::ui::LinearGradient gradient{
        fw::ui::GradientDirection::angle(135.0f),
        {{fw::ui::token("brand-from", "primary"), std::nullopt}, {fw::ui::token("brand-to", "primary"), std::nullopt}}};
    // The gradient and the note are always there; the picture, when there is one, is laid over
    // them.
    Element cover =
        fw::ui::box(style()
                        .size(NOW_PLAYING_ARTWORK_PX, NOW_PLAYING_ARTWORK_PX)
                        .shrink(0)
                        .radius(ARTWORK_RADIUS_PX)
                        .overflow_hidden()
                        .gradient(gradient)
                        .center())
            .child(
                kit::icon_element(kit::Icon::Music, NOW_PLAYING_ARTWORK_PX * NOTE_FRACTION)
                    .style(style().colour(fw::ui::token("brand-foreground", "primary-foreground").alpha(NOTE_ALPHA))))
            .child(fw::ui::reactive_child<std::optional<std::string>>(
                [artwork] { return artwork.get(); },
                [](const std::optional<std::string>& address) -> fw::ui::Built {
                    // Without an address nothing is built here, which leaves the gradient and the
                    // note in view.
                    if (!address)
                        return {};
                    return fw::ui::image(fw::ui::ImageSource(*address),
                                         fw::ui::ImageFit{fw::ui::ImageKind::Artwork, NOW_PLAYING_ARTWORK_PX})
                        .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover));
                }));
    // The shadow belongs to this box because the cover inside hides whatever overflows it. Both
    // use the same radius, so the shadow follows the cover's corners.
    Element frame =
        fw::ui::box(style().radius(ARTWORK_RADIUS_PX).shadow_preset("xl", fw::ui::token("glow").alpha(GLOW_ALPHA)))
            .animated(AnimatedProperty::Scale, motion.pulse)
            .test_id("now-playing-pulse")
            .child(cover);
    // At the start of an opening flight these values put the artwork on the bar's place and size;
    // at 0, 0 and 1 it rests exactly in its slot.
    Element flight = fw::ui::box(style())
                         .animated(AnimatedProperty::TranslateX, motion.x)
                         .animated(AnimatedProperty::TranslateY, motion.y)
                         .animated(AnimatedProperty::Scale, motion.scale)
                         .animated(AnimatedProperty::Opacity, motion.artwork_opacity)
                         .test_id(NOW_PLAYING_FLIGHT_ID)
                         .child(frame);
    // Copied out of the motion because the z-index closure outlives this call, while the motion is
    // only a reference parameter.
    const auto flying = motion.flying;
    // The slot itself is never moved or scaled by the flight, so the reference on it gives the
    // resting place the flight is worked out from.
    return fw::ui::box(style().size(NOW_PLAYING_ARTWORK_PX, NOW_PLAYING_ARTWORK_PX).shrink(0).z_index([flying] {
               return flying.get() ? 1 : 0;
           }))
        .ref(motion.page_artwork)
        .test_id(NOW_PLAYING_ARTWORK_ID)
        .child(flight);
}

Element texts(const fw::ui::animation::AnimatedValue& entrance) {
    Element block =
        // The texts take the column's width (up to their own) and no more: a long line is cut there.
        fw::ui::box(
            style().items_center().gap(kit::SPACE_SM_PX).width(fw::ui::percent(100)).max_width(TEXT_MAX_WIDTH_PX))
            .child(
                fw::ui::text([] { return track_title_text(); })
                    // The track's title over the artwork: one size of its own, below a page's title.
                    .style(style().font_size(26).font_weight(700).text_align(fw::ui::TextAlign::Center).line_clamp(2))
                    .test_id(NOW_PLAYING_TITLE_ID))
            .child(fw::ui::text([] { return now_playing_subtitle(player::current_track()); })
                       .style(style()
                                  .font_size(kit::TEXT_2XL_PX)
                                  .text_align(fw::ui::TextAlign::Center)
                                  .max_width(fw::ui::percent(100))
                                  .one_line()
                                  .colour(fw::ui::token("muted-foreground")))
                       .test_id(NOW_PLAYING_SUBTITLE_ID));
    // Starts 160 ms late and runs for 360 ms, so the texts settle 520 ms after the build, coming
    // from 10 px off their place.
    kit::play_entrance(block, kit::Entrance{.duration = std::chrono::milliseconds(360),
                                            .delay = std::chrono::milliseconds(160),
                                            .from_y = 10.0f});
    // The view's opacity goes on a box around the block, apart from the block's own entrance, so
    // the texts also fade out when the view closes.
    return fw::ui::box(style().items_center().width(fw::ui::percent(100)))
        .animated(AnimatedProperty::Opacity, entrance)
        .child(block);
}

// Each part but the artwork is bound to the layer's opacity separately. Putting that opacity on
// the whole column would fade the artwork as well, in the middle of its flight.
Element main_column(const NowPlayingMotion& motion, reactive::Memo<std::optional<std::string>> artwork) {
    const auto flying = motion.flying;
    Element transport = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX))
                            .child(shuffle_button())
                            .child(previous_button(fw::i18n::tr("player.previous")))
                            .child(play_pause_button(PLAY_DISC_PX))
                            .child(next_button(fw::i18n::tr("player.next")))
                            .child(repeat_button());
    // The column rises together with the artwork's slot while flying, because the slot's own
    // z-index ranks it among the column's children and the artwork also has to pass over what lies
    // beside the column. The minimum width of 0 lets the column become narrower than its contents.
    return fw::ui::box(style().flex(1, 1, Len(0)).min_width(0).center().gap(kit::SPACE_3XL_PX).z_index([flying] {
               return flying.get() ? 1 : 0;
           }))
        .child(artwork_box(motion, artwork))
        .child(texts(motion.layer))
        .child(fw::ui::box(style().width(fw::ui::percent(100)).max_width(TEXT_MAX_WIDTH_PX))
                   .animated(AnimatedProperty::Opacity, motion.layer)
                   .child(seek_row()))
        .child(fw::ui::box(style()).animated(AnimatedProperty::Opacity, motion.layer).child(transport))
        .child(fw::ui::box(style())
                   .animated(AnimatedProperty::Opacity, motion.layer)
                   .child(volume_control(VOLUME_WIDTH_PX)));
}

}  // namespace

bool is_now_playing_wide(float width) {
    // The limit itself still counts as narrow.
    return width > NOW_PLAYING_WIDE_ABOVE_PX;
}

// Gives "Artist · Album". With no artist NO_ARTIST_TEXT takes its place, with no album the artist
// stands alone without a dot, and with no track the text is empty.
std::string now_playing_subtitle(const std::optional<Track>& track) {
    if (!track)
        return {};
    std::string text = track->artist.empty() ? std::string(NO_ARTIST_TEXT) : track->artist;
    if (!track->album.empty())
        text += MIDDLE_DOT_SEPARATOR + track->album;
    return text;
}

// Must run under the page's owner: the memos, the animated values and the clean-up registered by
// the entrance all attach to the owner that is current here.
Element now_playing_page() {
    NowPlayingMotion motion = create_now_playing_motion();
    // One memo feeds both the cover and the backdrop, so the two show the same artwork.
    const auto artwork = reactive::create_memo([] { return tracks::artwork_address(player::current_track()); });
    // Reduces the width to a yes or no, which is all the side panel depends on.
    const auto wide = reactive::create_memo([] { return is_now_playing_wide(read_viewport_size().width); });

    // The key handler runs long after the build, when this owner is no longer current, so it is
    // kept here and put back around the call.
    const reactive::Owner page_owner = reactive::current_owner();
    fw::ui::on_key("escape",
                   [page_owner] { reactive::with_owner(page_owner, [] { shell::set_now_playing_open(false); }); });

    Element backdrop =
        layer(motion.layer)
            .child(fw::ui::reactive_child<std::optional<std::string>>(
                [artwork] { return artwork.get(); },
                [](const std::optional<std::string>& address) -> fw::ui::Built {
                    // With no artwork the backdrop stays empty and the solid background shows
                    // through the veil.
                    if (!address)
                        return {};
                    return fw::ui::image(fw::ui::ImageSource(*address))
                        .style(
                            style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover).opacity(BACKDROP_OPACITY))
                        .test_id(NOW_PLAYING_BACKDROP_ID);
                }));
    // Runs from top to bottom, so the artwork shows most behind the header and is gone at the
    // lower edge.
    const fw::ui::LinearGradient veil_gradient{fw::ui::GradientDirection::angle(180.0f),
                                               {{fw::ui::token("background").alpha(VEIL_TOP_ALPHA), std::nullopt},
                                                {fw::ui::token("background"), std::nullopt}}};
    Element veil = layer(motion.layer);
    veil.style(style().gradient(veil_gradient));
    // An opaque base: the backdrop and the upper part of the veil are see-through, and without it
    // the shell underneath would show.
    Element background = layer(motion.layer);
    background.style(style().background(fw::ui::token("background")));

    // The artwork column and the side panel stand as far apart as from the window's sides: wider than any
    // spacing step.
    Element body =
        fw::ui::box(style().row().flex(1, 1, Len(0)).min_height(0).gap(48).padding_x(48).padding_bottom(32))
            .child(main_column(motion, artwork))
            .child(fw::ui::show_when([wide] { return wide.get(); },
                                     [entrance = motion.layer] { return now_playing_tabs_panel(entrance); }));

    // The order of the children is the order they are drawn in: background, artwork, veil, then
    // the controls. The page has no opacity of its own, as that would fade the flying artwork too.
    Element page = fw::ui::box(style().absolute().inset(0).overflow_hidden())
                       .test_id(NOW_PLAYING_PAGE_ID)
                       .child(background)
                       .child(backdrop)
                       .child(veil)
                       .child(header(motion.layer))
                       .child(body);

    // The view covers the whole page: the focus stays within it (what it covers, the sidebar and the
    // window's own buttons among them, is out of sight) and goes back when the view closes.
    fw::ui::open_focus_scope(page, {.covers = true, .restores_focus = true});

    artwork_pulse(motion.pulse);
    // Comes after the tree is built, because the open task measures the artwork through the
    // reference that artwork_box attached.
    start_now_playing_entrance(motion);
    fw::log::debug(NOW_PLAYING_LOG_TARGET, "now playing built");
    return page;
}

}  // namespace tolvex::pages
