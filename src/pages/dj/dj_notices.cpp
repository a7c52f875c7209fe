/*
 * Decides which notice suits the current item and builds the notices and the caption. The two
 * conditions exclude each other: a radio item satisfies one and is turned away by the other, and
 * with no item both are false. Their reads are tracked, so a view that calls them follows the
 * player without being told of a new item.
 */
#include "pages/dj/dj_notices.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "player/store/player_readers.h"
#include "shell/width_class.h"

#include <algorithm>
#include <chrono>

namespace tolvex::pages::dj {

namespace {

namespace fw = framework;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using namespace std::chrono_literals;

// Stands in when the theme gives no number for the small radius.
constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;
// The notices are fine print beside the page's title: half a step under a secondary line, so the title keeps
// the eye.
constexpr float NOTICE_TEXT_PX = 11.5f;
// The radio notice's icon beside its two lines: closer than a card's parts, the notice being a small card.
constexpr float RADIO_NOTICE_GAP_PX = 10.0f;

// Takes no arguments so that its address can be handed to max_width as a function; the limit is
// then worked out from the window's width instead of being fixed when the notice is built.
fw::ui::Len bound_notice_width() {
    return Len(notice_max_width(shell::window_width()));
}

}  // namespace

// Radio is ruled out before support is read, because a station has its own card and would
// otherwise show both.
bool deck_is_limited(const SupportMemo& support) {
    const auto track = player::current_track();
    if (!track || track->source == "radio")
        return false;
    return !support.get().effects;
}

bool current_is_radio() {
    const auto track = player::current_track();
    return track && track->source == "radio";
}

// A window of 500 px gives 200, raised to 220; 800 gives 320; 1200 gives 480, cut to 380.
float notice_max_width(float window_width) {
    return std::clamp(0.4f * window_width, 220.0f, 380.0f);
}

std::string deck_caption() {
    const auto track = player::current_track();
    if (!track)
        return tr("dj.empty");
    // Returns early so that a title without an artist does not start with a dash.
    if (track->artist.empty())
        return track->title;
    return track->artist + " \u2014 " + track->title;
}

Element deck_limited_notice() {
    Element icon = kit::icon_element(kit::Icon::Info, 13);
    // The row aligns its parts at the top, so the small margin lowers the icon towards the first
    // line of text. Without shrink(0) a long text could squeeze it.
    icon.style(style().margin_top(2).colour(fw::ui::token("muted-foreground")).shrink(0));
    return fw::ui::box(style()
                           .row()
                           .align_items(fw::ui::layout::Align::FlexStart)
                           .gap(kit::SPACE_SM_PX)
                           .padding_bottom(2)
                           .max_width(&bound_notice_width))
        .test_id(DJ_LIMITED_NOTICE_TEST_ID)
        .child(icon)
        .child(fw::ui::text(tr("dj.limited"))
                   .style(style()
                              .font_size(NOTICE_TEXT_PX)
                              .colour(fw::ui::token("muted-foreground"))
                              .flex(1, 1, Len(0))
                              .min_width(0)));
}

Element deck_radio_notice() {
    Element icon = kit::icon_element(kit::Icon::Radio, 16);
    icon.style(style().margin_top(1).colour(fw::ui::token("foreground")).shrink(0));
    // A zero basis and a zero minimum width let the texts take the room left by the icon and wrap
    // inside the card instead of widening it.
    Element texts =
        fw::ui::box(style().gap(kit::SPACE_2XS_PX).flex(1, 1, Len(0)).min_width(0))
            .child(fw::ui::text(tr("dj.radio_title")).style(style().font_size(kit::TEXT_SM_PX).font_weight(600)))
            .child(fw::ui::text(tr("dj.radio_body"))
                       .style(style().font_size(NOTICE_TEXT_PX).colour(fw::ui::token("muted-foreground"))));
    Element card = fw::ui::box(style()
                                   .row()
                                   .align_items(fw::ui::layout::Align::FlexStart)
                                   .gap(RADIO_NOTICE_GAP_PX)
                                   .padding_x(12)
                                   .padding_y(10)
                                   .border(1, fw::ui::token("border"))
                                   .radius([] {
                                       // Looked up in a function, so the theme's value is not
                                       // fixed when the card is built.
                                       return fw::ui::RadiusValue(
                                           fw::ui::theme_number("radius-sm").value_or(DEFAULT_RADIUS_SM_PX));
                                   })
                                   .background(fw::ui::token("card"))
                                   .max_width(&bound_notice_width))
                       .test_id(DJ_RADIO_NOTICE_TEST_ID)
                       .child(icon)
                       .child(texts);
    // The motion belongs to the element just built, so it plays each time a new card is made.
    kit::play_entrance(card, {.duration = 240ms, .from_y = 6.0f});
    return card;
}

}  // namespace tolvex::pages::dj
