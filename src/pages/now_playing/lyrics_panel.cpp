/*
 * Builds the lyrics side of the now playing page. lyrics_view_kind reduces the lookup's state to a
 * kind, and lyrics_panel builds the matching view from it, reading the lyrics untracked, so the
 * caller has to build the panel anew when the kind changes. The synced view runs by itself after
 * that: position reports and a ticker feed one memo holding the active line's index, and both the
 * line styles and the scrolling follow that memo.
 */
#include "pages/now_playing/lyrics_panel.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/motion_helpers.h"
#include "pages/now_playing/active_line.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using lyrics::LyricLine;
using lyrics::LyricsState;
using lyrics::LyricsStateKind;

namespace {

constexpr float MESSAGE_PADDING_PX = 20.0f;
constexpr float MESSAGE_SIZE_PX = kit::TEXT_BASE_PX;
constexpr float CREDIT_SIZE_PX = kit::TEXT_2XS_PX;
constexpr float CREDIT_TOP_PX = 24.0f;
constexpr float LOADING_SIZE_PX = 22.0f;
constexpr float PLAIN_SIZE_PX = kit::TEXT_4XL_PX;
constexpr float LINE_SIZE_PX = 20.0f;  // timed lines read from across the room: above the type scale's headings
constexpr float LINE_SPACING_PX = -0.2f;
constexpr float ACTIVE_OPACITY = 1.0f;
constexpr float SUNG_OPACITY = 0.45f;
constexpr float COMING_OPACITY = 0.7f;
constexpr float LINE_TRANSITION_MS = 240.0f;
constexpr const char* EMPTY_LINE_TEXT = "\u266A";

float line_opacity(std::optional<std::size_t> active, std::size_t index) {
    if (!active || index > *active)
        return COMING_OPACITY;
    return index == *active ? ACTIVE_OPACITY : SUNG_OPACITY;
}

// Loading counts as moving, so the highlight does not stop during a short wait for data; the limit
// on extrapolation bounds how far it can run on.
PositionFlow flow_of(player::PlaybackStatus status) {
    return status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading ? PositionFlow::Moving
                                                                                                  : PositionFlow::Still;
}

// Samples and the active line memo both take their time from here. Their difference is only
// meaningful on one and the same clock.
std::uint64_t tick_now_ms() {
    return clock_ms(fw::tasks::clock().framework_ms());
}

Element lyrics_message(std::string text) {
    return fw::ui::text(std::move(text))
        .style(style()
                   .padding(MESSAGE_PADDING_PX)
                   .font_size(MESSAGE_SIZE_PX)
                   .text_align(fw::ui::TextAlign::Center)
                   .colour(fw::ui::token("muted-foreground")))
        .test_id(LYRICS_MESSAGE_ID);
}

Element lyrics_credit() {
    return fw::ui::text(fw::i18n::tr("now_playing.lyrics_credit"))
        .style(style().padding_top(CREDIT_TOP_PX).font_size(CREDIT_SIZE_PX).colour(fw::ui::token("muted-foreground")))
        .test_id(LYRICS_CREDIT_ID);
}

Element loading_view() {
    return fw::ui::box(style().height(LOADING_VIEW_HEIGHT_PX).center())
        .test_id(LYRICS_LOADING_ID)
        .child(kit::loading_indicator(LOADING_SIZE_PX));
}

// The memo is copied into the press handler, which runs long after this function's reference is
// gone.
Element failed_view(const lyrics::CurrentTrackMemo& current_track) {
    Element retry =
        kit::button_style(kit::ButtonVariant::Secondary, kit::ControlSize::Medium, kit::ControlShape::Rounded)
            .style(style().padding_x(10))
            .test_id(LYRICS_RETRY_ID)
            .child(kit::icon_element(kit::Icon::Refresh, 14))
            .child(fw::ui::text(fw::i18n::tr("playlists.retry"))
                       .style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return fw::ui::box(style().items_center().gap(kit::SPACE_LG_PX).padding(20))
        .child(lyrics_message(fw::i18n::tr("now_playing.lyrics_failed")))
        .child(kit::on_press(retry, [current_track] { lyrics::retry_lyrics(current_track); }));
}

Element plain_view(const std::vector<std::string>& plain) {
    Element column = fw::ui::box(style().padding_x(24).padding_y(20).gap(kit::SPACE_MD_PX));
    // An empty line is given a space, so that the gap between two verses still has a text to take
    // up a row.
    for (const std::string& line : plain)
        column.child(fw::ui::text(line.empty() ? std::string(" ") : line)
                         .style(style().font_size(PLAIN_SIZE_PX).font_weight(600).colour(fw::ui::token("foreground"))));
    column.child(lyrics_credit());
    return fw::ui::vertical_scroll(style().flex(1, 1, fw::ui::Len(0))).test_id(LYRICS_PLAIN_ID).child(column);
}

// Builds one pressable line. Its text colour and opacity are functions of the active memo, so a
// move of the highlight restyles existing elements and the list is not rebuilt. The reference is
// what the scrolling effect in synced_view later uses to find this element.
Element line_button(const LyricLine& line, std::size_t index, const fw::ui::ElementRef& reference,
                    reactive::Memo<std::optional<std::size_t>> active) {
    Element words = fw::ui::text(line.text.empty() ? std::string(EMPTY_LINE_TEXT) : line.text)
                        .style(style()
                                   .font_size(LINE_SIZE_PX)
                                   .font_weight(700)
                                   .letter_spacing(LINE_SPACING_PX)
                                   .colour([active, index] {
                                       return active.get() == std::optional<std::size_t>(index)
                                                  ? fw::ui::token("foreground")
                                                  : fw::ui::token("muted-foreground");
                                   })
                                   .opacity([active, index] { return line_opacity(active.get(), index); })
                                   .transition(kit::entrance_transition("all", LINE_TRANSITION_MS)))
                        .test_id(lyric_words_test_id(index));
    Element button = fw::ui::box(style()
                                     .padding_x(8)
                                     .padding_y(6)
                                     .radius(fw::ui::RadiusValue::theme("radius-sm", 8))
                                     .cursor(fw::ui::Cursor::Pointer)
                                     .hover(style().background(fw::ui::token("hover", "accent")))
                                     .focus_visible(style().outline(2, fw::ui::token("ring"))))
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .ref(reference)
                         .label(line.text)
                         .class_name(LYRIC_LINE_CLASS)
                         .test_id(lyric_line_test_id(index))
                         .child(words);
    button.apply(fw::ui::with_tooltip([text = line.text] { return text; }));
    // The handler keeps just the number, not the line. After a seek to 10600 the target is 10800
    // with the lead, so the pressed line lights up unless the next one starts within those 200 ms.
    const std::uint64_t time_ms = line.time_ms;
    return kit::on_press(button, [time_ms] { player::seek_to(time_ms); });
}

Element synced_view(const LyricsLookupMemo& lookup) {
    // 1. The lines, copied once: a change of lyrics changes the view kind first, which rebuilds this.
    auto lines = std::make_shared<const std::vector<LyricLine>>(
        lookup.with_untracked([](const std::optional<LyricsState>& state) {
            // A lookup that has lost its lyrics by now gives an empty list; the view then has no
            // lines and the memo below no index.
            return state && state->lyrics ? state->lyrics->synced : std::vector<LyricLine>{};
        }));
    // 2-3. The last position reported, and when it was noticed.
    const auto sample = reactive::create_signal(
        PositionSample{reactive::untrack([] { return player::read_position_ms(); }), tick_now_ms()});
    (void)reactive::create_effect([sample] {
        // Read outside the untracked part on purpose: this read is what makes the effect run again
        // at the next position report.
        const std::uint64_t position = player::read_position_ms();
        reactive::untrack([&] { sample.set(PositionSample{position, tick_now_ms()}); });
    });
    // 4. The ticker: between reports the highlight still moves on.
    const auto tick = reactive::create_signal(std::uint64_t{0});
    (void)fw::tasks::spawn_local([tick]() -> fw::tasks::Task<> {
        // The loop has no end of its own; it lives as long as the task does.
        for (;;) {
            co_await fw::tasks::sleep(LYRICS_TICK);
            // The count means nothing as a time. It only has to differ from the last one, so that
            // the memo below runs again and reads the clock.
            tick.set(tick.get_untracked() + 1);
        }
    });
    // 5. The active line, compared by index: the lines restyle only when it moves.
    const auto active = reactive::create_memo([lines, sample, tick] {
        (void)tick.get();
        const PositionSample at = sample.get();
        // Read inside the memo, so a pause or a resume is taken up at once and not at the next
        // tick. While paused, the sampled position is used as it stands, however old the sample
        // is.
        const PositionFlow flow = flow_of(player::read_playback_status());
        // Most ticks give the same index as before. The memo then reports no change, and neither
        // the lines nor the scrolling are disturbed.
        return active_lyric_line(*lines, at, flow, tick_now_ms());
    });
    // 6. One reference per line.
    std::vector<fw::ui::ElementRef> references(lines->size());
    // 7. Keep the active line in view.
    const bool reduced = kit::reduced_motion();
    (void)reactive::create_effect([active, references, reduced] {
        const auto index = active.get();
        // Before the first line there is nothing to scroll to, so the view stays where it is.
        if (!index || *index >= references.size())
            return;
        // Scrolling may read signals of its own; untracked, they cannot make this effect run
        // again, and only a new active line moves the view.
        reactive::untrack([&] {
            fw::ui::scroll_into_view(references[*index], fw::ui::ScrollAlign::Center,
                                     reduced ? fw::ui::ScrollMotion::Jump : fw::ui::ScrollMotion::Animated);
        });
    });
    // 8. The elements.
    Element column = fw::ui::box(style().padding_x(16).padding_top(120).padding_bottom(160).gap(kit::SPACE_2XS_PX));
    // references[i] must belong to lines[i], since the effect above looks an element up by the
    // active line's index.
    for (std::size_t i = 0; i < lines->size(); ++i)
        column.child(line_button((*lines)[i], i, references[i], active));
    column.child(fw::ui::box(style().padding_x(8)).child(lyrics_credit()));
    return fw::ui::vertical_scroll(style().flex(1, 1, fw::ui::Len(0))).test_id(LYRICS_SYNCED_ID).child(column);
}

}  // namespace

// Picks the view in order of preference. Timed lines win over plain ones when both are there.
// Ready without lyrics means none were found, while lyrics with no timed line and no plain text
// count as instrumental.
LyricsViewKind lyrics_view_kind(const std::optional<LyricsState>& state) {
    if (!state)
        return LyricsViewKind::Nothing;
    switch (state->kind) {
        case LyricsStateKind::Loading:
            return LyricsViewKind::Loading;
        case LyricsStateKind::Failed:
            return LyricsViewKind::Failed;
        case LyricsStateKind::Ready:
            break;
    }
    if (!state->lyrics)
        return LyricsViewKind::None;
    if (!state->lyrics->synced.empty())
        return LyricsViewKind::Synced;
    // One line with text is enough. A list of nothing but empty lines falls through to
    // instrumental, where a plain view would show a blank page; a line holding just a space counts
    // as text.
    for (const std::string& line : state->lyrics->plain)
        if (!line.empty())
            return LyricsViewKind::Plain;
    return LyricsViewKind::Instrumental;
}

std::string lyric_line_test_id(std::size_t index) {
    return "lyric-line-" + std::to_string(index);
}

std::string lyric_words_test_id(std::size_t index) {
    return "lyric-words-" + std::to_string(index);
}

// The kind should come from the same lookup. If the lookup has moved on in between, the plain and
// synced branches meet missing lyrics with an empty list instead of reading through a null.
Element lyrics_panel(const lyrics::CurrentTrackMemo& current_track, const LyricsLookupMemo& lookup,
                     LyricsViewKind kind) {
    switch (kind) {
        case LyricsViewKind::Nothing:
            return lyrics_message(fw::i18n::tr("now_playing.lyrics_nothing"));
        case LyricsViewKind::None:
            return lyrics_message(fw::i18n::tr("now_playing.lyrics_none"));
        case LyricsViewKind::Instrumental:
            return lyrics_message(fw::i18n::tr("now_playing.instrumental"));
        case LyricsViewKind::Loading:
            return loading_view();
        case LyricsViewKind::Failed:
            return failed_view(current_track);
        case LyricsViewKind::Plain:
            return plain_view(lookup.with_untracked([](const std::optional<LyricsState>& state) {
                return state && state->lyrics ? state->lyrics->plain : std::vector<std::string>{};
            }));
        case LyricsViewKind::Synced:
            return synced_view(lookup);
    }
    // Reached only by a value outside the enumeration, as each named kind returns above.
    return lyrics_message(fw::i18n::tr("now_playing.lyrics_nothing"));
}

}  // namespace tolvex::pages
