/*
 * Builds the cells of a track row: artwork with its play button, title and artist, album, play
 * time, source badge and duration. The cells take the row's reactive values and put them into
 * closures, so an element is built once and its text, colour and picture follow when the row gets
 * another track. The artwork cell also starts playback through play_row and shows whether the row
 * is the one playing. The duration column is the exception to fixed widths: duration_column_width
 * measures a list's longest time, and duration_cell takes its width from the row's context.
 */
#include "pages/tracks/row_cells.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/text/text_block.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/tracks/play_time_label.h"
#include "pages/tracks/row_press.h"
#include "pages/tracks/row_values.h"
#include "player/store/player_readers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tolvex::tracks {

namespace fw = framework;
namespace anim = framework::ui::animation;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr float ARTWORK_PX = 38.0f;
constexpr float ARTWORK_RADIUS_PX = 8.0f;
// Just under 16 px: the note sits a hair inside the tile's optical centre.
constexpr float ARTWORK_NOTE_PX = 15.96f;
constexpr float NOTE_ALPHA = 0.85f;
constexpr float PLAY_ICON_PX = 16.0f;
constexpr float HOVER_FADE_MS = 120.0f;
constexpr float ALBUM_WIDTH_PX = 220.0f;
constexpr float PLAY_TIME_WIDTH_PX = 116.0f;
// Both the width used when the context supplies none and the least that duration_column_width
// returns.
constexpr float DURATION_WIDTH_PX = 48.0f;
// Shared by the duration cell and the measurement of its column; with two different sizes the
// measured width would not fit the text shown.
constexpr float DURATION_TEXT_PX = kit::TEXT_SM_PX;
constexpr float BADGE_ALPHA = 0.14f;

// The three bars share what the two gaps leave: (14 - 2 × 1.68) / 3, about 3.5 px each.
constexpr float BARS_BOX_PX = 14.0f;
constexpr float BARS_GAP_PX = 1.68f;
constexpr float BAR_RADIUS_PX = 1.5f;
// Both the value a bar starts from and the last frame of its loop, so a repeat begins where the
// previous round ended, without a jump.
constexpr float BAR_REST = 0.4f;
// Each bar's period; unequal so the three never fall into step.
constexpr std::array<int, 3> BAR_PERIODS_MS = {520, 380, 610};

ColourValue muted() {
    return token("muted-foreground");
}

Element one_line_text(fw::ui::Source<std::string> content, float size) {
    return fw::ui::text(std::move(content)).style(style().font_size(size).one_line());
}

// The frames carry their own durations, scaled from the period, so the rhythm is the same for each
// bar and only its speed differs. They add up to 3.5 periods: a period of 520 ms makes a round of
// 1820 ms.
anim::Keyframes bar_loop(int period_ms) {
    anim::Keyframes loop;
    loop.repeat = anim::Repeat::endlessly();
    const auto p = static_cast<double>(period_ms);
    // The duration is built from whole nanoseconds, hence the factor of a million: 266 ms becomes
    // 266,000,000.
    const auto ns = [](double ms) { return fw::tasks::Duration(static_cast<std::int64_t>(ms * 1e6)); };
    loop.frames = {{1.0f, ns(p), anim::Easing::ease_in_out()},
                   {0.25f, ns(0.8 * p), anim::Easing::ease_in_out()},
                   {0.7f, ns(0.7 * p), anim::Easing::ease_in_out()},
                   {BAR_REST, ns(p), anim::Easing::ease_in_out()}};
    return loop;
}

// Split into a condition and a builder: the condition reduces the row and player state to one
// bool, and the builder makes the matching content from that bool alone.
Element play_indicator(const RowState& row) {
    const auto is_current = row.is_current;
    return fw::ui::box(style().center())
        .child(fw::ui::reactive_child<bool>(
            [is_current] {
                // Rows that are not current stop here and never read the playback status, so a
                // pause or resume concerns the current row alone.
                if (!is_current.get())
                    return false;
                const auto status = player::read_playback_status();
                // Loading counts as playing, so the bars show while a track is still being
                // prepared. A paused current row falls through to the play icon.
                return status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading;
            },
            [](const bool& playing) -> fw::ui::Built {
                if (playing)
                    return playing_bars();
                return kit::icon_element(kit::Icon::Play, PLAY_ICON_PX);
            }));
}

}  // namespace

ColourValue theme_color_lookup(std::string_view name) {
    return ColourValue::token(std::string(name), "primary");
}

Element playing_bars() {
    Element bars = fw::ui::box(style()
                                   .row()
                                   .size(BARS_BOX_PX, BARS_BOX_PX)
                                   .shrink(0)
                                   .align_items(fw::ui::layout::Align::FlexEnd)
                                   .gap(BARS_GAP_PX))
                       .test_id("playing-bars");
    // Read once, when the bars are built. With reduced motion no loop is started and the bars
    // stand still at 0.4 of their height.
    const bool still = kit::reduced_motion();
    for (const int period : BAR_PERIODS_MS) {
        // One value per bar drives both its scale and its shift, which keeps the two in step.
        const auto factor = anim::create_animated_value(BAR_REST);
        if (!still)
            (void)factor.play(bar_loop(period));
        // The bar scales about its middle; the shift keeps its foot on the box's floor.
        Element bar = fw::ui::box(style()
                                      .flex(1, 1, 0)
                                      .height(fw::ui::percent(100))
                                      .radius(BAR_RADIUS_PX)
                                      .background(token("primary"))
                                      .translate_y([factor] { return (1.0f - factor.get()) * BARS_BOX_PX / 2.0f; }));
        // The scale does not change the laid-out height of 14 px. At 0.4 the bar looks 5.6 px tall
        // and its foot would hang 4.2 px above the floor, which is exactly the shift of (1 - 0.4)
        // × 14 / 2. At 1 the shift is 0.
        bar.animated(fw::ui::AnimatedProperty::ScaleY, factor);
        bars.child(bar);
    }
    return bars;
}

// Three layers: the gradient tile with its note, the cover image over it when there is one, and
// the play overlay on top. The gradient and note are present in either case, so a row without
// artwork needs no separate branch.
Element artwork_cell(const RowState& row) {
    const auto artwork = row.artwork;
    // overflow_hidden cuts the square cover to the tile's rounded corners.
    Element tile =
        fw::ui::box(style()
                        .size(ARTWORK_PX, ARTWORK_PX)
                        .shrink(0)
                        .radius(ARTWORK_RADIUS_PX)
                        .overflow_hidden()
                        .center()
                        .gradient(fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                                         {{token("brand-from", "primary"), std::nullopt},
                                                          {token("brand-to", "primary"), std::nullopt}}}))
            .child(kit::icon_element(kit::Icon::Music, ARTWORK_NOTE_PX)
                       .style(style().colour(token("brand-foreground", "primary-foreground").alpha(NOTE_ALPHA))))
            .child(fw::ui::show_when(
                [artwork] { return artwork.get().has_value(); },
                [artwork] {
                    // The source is a closure of its own, so a change from one cover to another
                    // reaches the existing image. value_or covers a run of the closure while the
                    // artwork is empty, where reading the value directly would fail.
                    return fw::ui::image(
                               [artwork] { return fw::ui::ImageSource(artwork.get().value_or(std::string())); },
                               fw::ui::ImageFit{fw::ui::ImageKind::Artwork, ARTWORK_PX})
                        .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover))
                        .test_id("row-artwork-image");
                }));

    const auto is_current = row.is_current;
    // The overlay lies beside the tile and not inside it, so the tile's clipping does not reach it
    // and it needs the same radius itself. It is in the tree from the start at opacity 0, and
    // hovering the group or being the current row only raises the opacity, which is what lets it
    // fade.
    Element overlay = fw::ui::box(style()
                                      .absolute()
                                      .inset(0)
                                      .radius(ARTWORK_RADIUS_PX)
                                      .center()
                                      .background(token("scrim", "background"))
                                      .colour(token("brand-foreground", "primary-foreground"))
                                      .opacity(0.0f)
                                      .transition(kit::entrance_transition("opacity", HOVER_FADE_MS))
                                      .group_hover(style().opacity(1.0f))
                                      .when([is_current] { return is_current.get(); }, style().opacity(1.0f)))
                          .test_id("row-play")
                          .role(fw::ui::Role::Button)
                          .label(fw::i18n::tr("player.play"))
                          .child(play_indicator(row));
    // The closure keeps its own copy of the row state, because a press comes long after this
    // function has returned.
    overlay = kit::on_press(overlay, [row] { play_row(row); });

    // The outer box has a fixed size, so the overlay, absolute with inset 0, covers exactly the 38
    // px of the tile.
    return fw::ui::box(style().size(ARTWORK_PX, ARTWORK_PX).shrink(0)).child(tile).child(overlay);
}

// The column takes the space the fixed cells leave. min_width(0) lets it become narrower than its
// text; without it a long title would hold the column open and push the cells after it out of the
// row.
Element text_column(const RowState& row) {
    const auto track = row.track;
    const auto is_current = row.is_current;
    return fw::ui::box(style().flex(1, 1, 0).min_width(0).gap(kit::SPACE_2XS_PX))
        .child(one_line_text([track] { return track.get() ? track.get()->title : std::string(); }, kit::TEXT_LG_PX)
                   .style(style().font_weight(500).colour(
                       [is_current] { return is_current.get() ? token("primary") : token("foreground"); }))
                   .test_id("row-title"))
        .child(one_line_text(
                   [track] {
                       // The track is read once and then tested, so artist_or_dash is called with
                       // a real track; a row without one shows no text.
                       const auto t = track.get();
                       return t ? artist_or_dash(*t) : std::string();
                   },
                   kit::TEXT_XS_PX)
                   .style(style().colour(muted()))
                   .test_id("row-artist"));
}

// A fixed width that may not shrink keeps the album column at the same place in each row, whatever
// the length of the title before it.
Element album_cell(const RowState& row) {
    const auto track = row.track;
    return one_line_text([track] { return track.get() ? track.get()->album : std::string(); }, kit::TEXT_SM_PX)
        .style(style().width(ALBUM_WIDTH_PX).shrink(0).colour(muted()))
        .test_id("row-album");
}

Element play_time_cell(const RowState& row) {
    // The memo is made once per cell and the text closure merely reads it, so the search through
    // the history runs when the row's track changes and not at each read of the text.
    const auto label = played_at_label(row.track);
    return one_line_text([label] { return label.get(); }, kit::TEXT_SM_PX)
        .style(style()
                   .width(PLAY_TIME_WIDTH_PX)
                   .shrink(0)
                   .text_align(fw::ui::TextAlign::Right)
                   .tabular_figures()
                   .colour(muted()))
        .test_id("row-played-at");
}

Element source_badge(const RowState& row) {
    const auto track = row.track;
    // One closure colours both parts of the badge: the text at full strength and the background at
    // 14%. It reads the track on each call, so the two change together when the row shows a track
    // from another source.
    const auto colour = [track] { return theme_color_lookup(source_token(track.get())); };
    return fw::ui::box(style().row().items_center().shrink(0).height(20).padding_x(8).pill().background(
                           [colour] { return colour().alpha(BADGE_ALPHA); }))
        .test_id("row-source")
        .child(one_line_text([track] { return source_badge_text(track.get()); }, kit::TEXT_2XS_PX)
                   .style(style().font_weight(600).colour(colour)));
}

Element duration_cell(const RowState& row) {
    const auto track = row.track;
    const auto context = row.context;
    // Every row's cell has the column's width, so the times line up at their right edge whatever their
    // length ("3:41" beside "2:00:00").
    return one_line_text([track] { return duration_text(track.get()); }, DURATION_TEXT_PX)
        .style(style()
                   .width([context] {
                       // Both the context and its width function may be absent, and calling an
                       // empty function would throw, hence the two tests before the call. The
                       // width is itself a closure, so it is asked for when the style is evaluated
                       // and not fixed when the cell is built.
                       return fw::ui::Len(context && context->duration_width ? context->duration_width()
                                                                             : DURATION_WIDTH_PX);
                   })
                   .shrink(0)
                   .text_align(fw::ui::TextAlign::Right)
                   .tabular_figures()
                   .colour(muted()))
        .test_id("row-duration");
}

// Measures a single text, without putting an element on screen, to find a width that fits the
// durations of the whole list.
float duration_column_width(const TrackListSource& list) {
    // With digits of equal width, the text with the most characters is the widest one, and the longest
    // duration has the most characters: one text is made, not one per track.
    const std::optional<std::uint64_t> longest = list.longest_duration_ms();
    // A list without a known duration gives an empty text, and the default width is returned
    // before any measuring.
    const std::string widest = longest ? format_duration_ms(*longest) : std::string();
    if (widest.empty())
        return DURATION_WIDTH_PX;
    // Size, no wrapping and equal-width digits repeat what duration_cell sets for its text. A
    // change to the font style there has to be made here too, or the column would be measured for
    // a different text than it shows.
    fw::ui::TextBlock block;
    fw::ui::TextStyle text_style;
    text_style.size = DURATION_TEXT_PX;
    text_style.no_wrap = true;
    text_style.tabular_figures = true;
    (void)block.set_style(text_style);
    (void)block.set_text(widest);
    // Rounded up so that a fraction of a pixel cannot cut into the text, and never below the
    // default: a measured 51.2 gives 52, while 30.6 gives 48.
    return std::max(DURATION_WIDTH_PX, std::ceil(block.measure({}).width));
}

}  // namespace tolvex::tracks
