/*
 * Turns the UTC instant of a play into a short label. Both the play and the present moment go
 * through local_time, and the difference of their local day numbers chooses between today,
 * yesterday, a weekday and a date. For a history row, the play is first found in the history store
 * by the key in the row id. The memo at the end reruns this when the row's track changes, so a
 * label is worded for the moment it was computed.
 */
#include "pages/tracks/play_time_label.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/tasks/clock.h"
#include "history/history_store.h"
#include "order/track_list_kind.h"

#include <limits>

namespace tolvex::tracks {

namespace {

constexpr std::int64_t MS_PER_DAY = 86'400'000;
// The years a calendar date may have here (as the C++ calendar types hold them).
constexpr std::int64_t MIN_YEAR = -32767;
constexpr std::int64_t MAX_YEAR = 32767;

// `days` serves to compare two instants, the other fields to word the label; minute_of_day runs
// from 0 to 1439.
struct LocalTime {
    std::int64_t days = 0;  // days since 1970-01-01 in local time
    std::int64_t year = 0;
    unsigned month = 1;    // 1..12
    unsigned day = 1;      // 1..31
    unsigned weekday = 0;  // 0 Monday .. 6 Sunday
    unsigned minute_of_day = 0;
};

// Howard Hinnant's civil-from-days: the proleptic Gregorian date of a day count since 1970-01-01.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 1 March of year 0. Years then start in March, so a leap day is the last day
    // of its year and does not disturb the month arithmetic. Day 0 of 1970 becomes 719468.
    z += 719468;
    // 400 years are 146097 days. Subtracting 146096 from a negative count first makes the division
    // round down, which keeps `doe` within 0..146096. 719468 gives era 4 and doe 135080.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, leaving a year of 0..399:
    // 135080 gives 369, so y is 1969 for now.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, to February as 11. Day 306 of the year gives mp 10 and d 1,
    // which is 1 January.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year: 1969 becomes 1970.
    if (m <= 2)
        ++y;
}

// Plain division rounds towards zero, which would put the hours just before 1970 on day 0 instead
// of day -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The upper limit also leaves room to add the zone offset without overflowing the signed sum.
std::optional<LocalTime> local_time(std::uint64_t utc_ms) {
    // Beyond this the day count would leave the calendar's years anyway.
    if (utc_ms > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 2))
        return std::nullopt;
    const auto utc = static_cast<std::int64_t>(utc_ms);
    const std::int64_t local = utc + std::int64_t{framework::tasks::clock().utc_offset_seconds(utc)} * 1000;
    LocalTime t;
    t.days = floor_div(local, MS_PER_DAY);
    // With the day rounded down this is never negative. UTC 0 at an offset of -1 hour is day -1
    // with 82,800,000 ms, so minute 1380, or 23:00.
    const std::int64_t ms_of_day = local - t.days * MS_PER_DAY;
    t.minute_of_day = static_cast<unsigned>(ms_of_day / 60'000);
    civil_from_days(t.days, t.year, t.month, t.day);
    if (t.year < MIN_YEAR || t.year > MAX_YEAR)
        return std::nullopt;
    // 1970-01-01 was a Thursday (3 when Monday is 0).
    t.weekday = static_cast<unsigned>(((t.days % 7) + 7 + 3) % 7);
    return t;
}

std::string two_digit_field(unsigned value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// The minutes are split into two padded fields: 545 reads "09:05".
std::string with_time(std::string label, const LocalTime& play, bool day_only) {
    if (day_only)
        return label;
    return label + " " + two_digit_field(play.minute_of_day / 60) + ":" + two_digit_field(play.minute_of_day % 60);
}

}  // namespace

std::string history_date_label_at(std::uint64_t at_ms, bool day_only, std::uint64_t now_ms) {
    const auto play = local_time(at_ms);
    const auto now = local_time(now_ms);
    if (!play || !now)
        return {};
    const std::int64_t d = now->days - play->days;
    namespace i18n = framework::i18n;
    if (d <= 0)
        return with_time(i18n::tr("history.today"), *play, day_only);
    if (d == 1)
        return with_time(i18n::tr("history.yesterday"), *play, day_only);
    // Stops at 6 because a play seven days back falls on today's weekday and its name would be
    // ambiguous.
    if (d <= 6)
        return with_time(i18n::tr("history.weekday_" + std::to_string(play->weekday)), *play, day_only);
    const std::string month = i18n::tr("history.month_" + std::to_string(play->month));
    const std::string day = std::to_string(play->day);
    // Reached from the seventh day on, so a play of 31 December seen on 2 January still shows its
    // weekday, not a date with a year.
    if (play->year == now->year)
        return i18n::tr("history.date", {{"day", day}, {"month", month}});
    return i18n::tr("history.date_year", {{"day", day}, {"month", month}, {"year", std::to_string(play->year)}});
}

// A clock before 1970 is clamped to 0. Cast as it is, a negative value would become a huge
// unsigned number, which local_time rejects, and the label would be empty.
std::string history_date_label(std::uint64_t at_ms, bool day_only) {
    const std::int64_t now = framework::tasks::clock().wall_ms();
    return history_date_label_at(at_ms, day_only, now < 0 ? 0 : static_cast<std::uint64_t>(now));
}

std::string played_at_label_of(const std::optional<Track>& row_track) {
    if (!row_track)
        return {};
    const auto cut = row_track->id.find(order::ROW_ID_SEPARATOR);
    if (cut == std::string::npos)
        return {};
    // A view into the row's id, valid because the search ends before this function returns. An id
    // that ends in the separator gives an empty key.
    const std::string_view key = std::string_view(row_track->id).substr(cut + 1);
    return history::use_history().plays.with_untracked([&](const std::vector<Play>& plays) -> std::string {
        for (const Play& play : plays)
            if (play.key == key)
                return history_date_label(play.at_ms, play.day_only);
        return {};
    });
}

framework::reactive::Memo<std::string> played_at_label(framework::reactive::Memo<std::optional<Track>> row_track) {
    return framework::reactive::create_memo([row_track] {
        // Read outside untrack, so this is the memo's dependency; what the label reads inside does
        // not subscribe it.
        const auto track = row_track.get();
        return framework::reactive::untrack([&] { return played_at_label_of(track); });
    });
}

}  // namespace tolvex::tracks
