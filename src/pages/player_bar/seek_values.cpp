/*
 * Turns the player's position, duration, status and current track into the texts, fractions and
 * readings that the seek row and progress line show. The elapsed text reads the position directly,
 * while readers of the total go through one helper that withholds the duration when no track is
 * current, so text, fill and screen reader agree that there is no total. Radio is told by the
 * track's source, and only then does the playback status decide whether it counts as live.
 */
#include "pages/player_bar/seek_values.h"

#include "framework/i18n/translate.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/track_info.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages {

namespace {

constexpr const char* RADIO_SOURCE = "radio";

// Clearing the queue leaves the player's duration as it was; with nothing current there is no total to
// show and no progress to fill, as at a first start. (The elapsed text keeps showing the position.)
std::optional<std::uint64_t> shown_duration_ms() {
    return player::current_track() ? player::read_duration_ms() : std::nullopt;
}

}  // namespace

// The classic player's "File info" line writes lengths the same way.
std::string time_text(std::uint64_t ms) {
    return player::length_text(ms);
}

bool is_radio_item() {
    const auto track = player::current_track();
    return track && track->source == RADIO_SOURCE;
}

bool is_not_radio_item() {
    return !is_radio_item();
}

bool is_live_radio_item() {
    if (!is_radio_item())
        return false;
    const player::PlaybackStatus status = player::read_playback_status();
    return status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading;
}

std::string elapsed_text() {
    return time_text(player::read_position_ms());
}

std::string duration_text() {
    // Tested before the duration, so a station yields an empty text and not the dashes of an
    // unknown total.
    if (is_radio_item())
        return {};
    const auto duration = shown_duration_ms();
    return duration ? time_text(*duration) : std::string(UNKNOWN_TIME_TEXT);
}

float progress_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms) {
    if (!duration_ms || *duration_ms == 0)
        return 0.0f;
    // 45000 of 180000 ms gives 0.25; a position that runs past the duration, such as 181000, stays
    // at 1.
    return std::min(1.0f, static_cast<float>(position_ms) / static_cast<float>(*duration_ms));
}

float playing_progress_fraction() {
    return progress_fraction(player::read_position_ms(), shown_duration_ms());
}

framework::ui::AccessibleValue position_reading() {
    constexpr double MS_PER_S = 1000.0;
    const std::uint64_t position = player::read_position_ms();
    const auto duration = shown_duration_ms();
    // An unknown total gives 0, so value, minimum and maximum are all 0 while the text still names
    // the elapsed time.
    const double total_s = duration ? double(*duration) / MS_PER_S : 0.0;
    return framework::ui::AccessibleValue{
        .value = std::min(double(position) / MS_PER_S, total_s),
        .minimum = 0.0,
        .maximum = total_s,
        .step = SEEK_READING_STEP_S,
        .text = framework::i18n::tr("player.position_of",
                                    {{"elapsed", time_text(position)},
                                     {"total", duration ? time_text(*duration) : std::string(UNKNOWN_TIME_TEXT)}}),
    };
}

void seek_to_reading(double seconds) {
    const auto duration = shown_duration_ms();
    // Zero is refused because the duration is the divisor below, and NaN or infinite seconds would
    // give no usable fraction.
    if (!duration || *duration == 0 || !std::isfinite(seconds))
        return;
    player::fraction_to_position_ms(float(seconds * 1000.0 / double(*duration)));
}

}  // namespace tolvex::pages
