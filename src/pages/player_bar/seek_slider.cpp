/*
 * Builds the two things that can fill the middle of the seek row: a slider fed by callbacks, and a
 * live badge for radio. The slider reads the playing fraction through functions, so it needs no
 * rebuild as the position moves. The badge owns one animated value: an effect drives it from the
 * playback status, and the dot's opacity is bound to it.
 */
#include "pages/player_bar/seek_slider.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"
#include "kit/slider/slider.h"
#include "pages/player_bar/looping_animation.h"
#include "pages/player_bar/seek_values.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <QString>

namespace tolvex::pages {

namespace fw = framework;
namespace anim = framework::ui::animation;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float MIN_WIDTH_PX = 40.0f;
constexpr float BADGE_HEIGHT_PX = LIVE_BADGE_HEIGHT_PX;
constexpr float BADGE_GAP_PX = kit::SPACE_MD_PX;
constexpr float RULE_HEIGHT_PX = 3.0f;
constexpr float PILL_GAP_PX = kit::SPACE_SM_PX;
constexpr float PILL_PADDING_PX = 8.0f;
constexpr float PILL_ALPHA = 0.14f;
constexpr float SEEK_DOT_PX = 6.0f;
constexpr float TEXT_SIZE_PX = 10.0f;  // the time inside the 18 px pill over the slider: a metric of the pill
constexpr float TEXT_SPACING_PX = 0.6f;
constexpr auto BADGE_FADE = std::chrono::milliseconds(240);

// One of these stands on each side of the pill. Equal growth from a zero basis keeps the pill
// centred: in a 400 px row with a 60 px pill and two 8 px gaps, each rule gets 162 px.
Element muted_rule() {
    return fw::ui::box(style()
                           .grow(1)
                           .shrink(1)
                           .basis(fw::ui::px(0))
                           .height(RULE_HEIGHT_PX)
                           .pill()
                           .background(fw::ui::token("muted")));
}

// Breathes while the stream is loading; steady otherwise. Re-decided on every change of the status.
void run_pulse(const anim::AnimatedValue& pulse) {
    (void)reactive::create_effect([pulse] {
        // The one tracked read of this effect, so a change of status is what runs it again.
        const bool loading = player::read_playback_status() == player::PlaybackStatus::Loading;
        // Reads in here do not subscribe the effect. A change of the reduced-motion setting alone
        // therefore does not run it; the new setting counts from the next status change.
        reactive::untrack([&] {
            if (!loading || kit::reduced_motion()) {
                // Full opacity is the resting state, both when the stream is not loading and when
                // motion is reduced.
                pulse.set(1.0f);
                return;
            }
            const anim::Easing curve = anim::Easing::ease_in_out();
            const auto half = std::chrono::milliseconds(LIVE_PULSE_HALF_MS);
            // One breath is two equal halves, down to the low value and back to 1. Each pass
            // starts from 1, so the first breath begins at full opacity whatever value the dot
            // had.
            anim::Keyframes breath = looping_animation({{LIVE_PULSE_LOW, half, curve}, {1.0f, half, curve}}, 1.0f);
            // The helper returns a sequence that plays once; without this line the dot would
            // breathe a single time and then stay steady through a long load.
            breath.repeat = anim::Repeat::endlessly();
            (void)pulse.play(breath);
        });
    });
}

}  // namespace

std::string live_badge_text() {
    // Goes through QString because its upper-casing knows Unicode. Byte-wise upper-casing of UTF-8
    // would miss accented and non-Latin letters in a translation.
    return QString::fromStdString(fw::i18n::tr("radio.live")).toUpper().toStdString();
}

Element seek_slider() {
    // The first value and the live value come from the same reader, so the slider starts where its
    // later updates continue.
    kit::SliderSource source{
        .initial_fraction = [] { return playing_progress_fraction(); },
        .live_fraction = [] { return playing_progress_fraction(); },
        .commit = [](float fraction) { player::fraction_to_position_ms(fraction); },
        .reading = kit::SliderReading{.value = position_reading, .set = seek_to_reading},
    };
    // The slider shares out free width like its neighbours but never goes below 40 px, which keeps
    // it usable in a tight row.
    return kit::slider_host(style().grow(1).shrink(1).basis(fw::ui::px(0)).min_width(MIN_WIDTH_PX),
                            fw::i18n::tr("player.seek"), std::move(source))
        .test_id(SEEK_SLIDER_ID);
}

Element player_live_badge() {
    // Made before the effect and the dot, since both hold this same value: the effect writes it
    // and the dot shows it. It starts at 1, the resting opacity.
    const anim::AnimatedValue pulse = anim::create_animated_value(1.0f);
    run_pulse(pulse);

    Element dot =
        fw::ui::box(style().size(SEEK_DOT_PX, SEEK_DOT_PX).shrink(0).pill().background(fw::ui::token("destructive")))
            .test_id(LIVE_DOT_ID)
            .animated(fw::ui::AnimatedProperty::Opacity, pulse);
    // The tint is the text's own colour at 14 percent, so pill and text follow the theme together.
    // Only the dot breathes; the text stays fully legible.
    Element pill = fw::ui::box(style()
                                   .row()
                                   .items_center()
                                   .gap(PILL_GAP_PX)
                                   .padding_x(PILL_PADDING_PX)
                                   .height(BADGE_HEIGHT_PX)
                                   .shrink(0)
                                   .pill()
                                   .background(fw::ui::token("destructive").alpha(PILL_ALPHA)))
                       .child(dot)
                       .child(fw::ui::text(live_badge_text())
                                  .style(style()
                                             .font_size(TEXT_SIZE_PX)
                                             .font_weight(700)
                                             .letter_spacing(TEXT_SPACING_PX)
                                             .no_wrap()
                                             .colour(fw::ui::token("destructive"))));
    // The label is the translation in its normal case, while the pill draws it in capitals. The
    // entrance motion belongs to this outer box, so rules and pill appear as one, apart from the
    // dot's own pulse.
    return fw::ui::box(style()
                           .grow(1)
                           .shrink(1)
                           .basis(fw::ui::px(0))
                           .row()
                           .items_center()
                           .gap(BADGE_GAP_PX)
                           .height(BADGE_HEIGHT_PX))
        .label(fw::i18n::tr("radio.live"))
        .test_id(LIVE_BADGE_ID)
        .motion(kit::entrance_motion({.duration = BADGE_FADE}))
        .child(muted_rule())
        .child(pill)
        .child(muted_rule());
}

}  // namespace tolvex::pages
