/*
 * Answers scripts' questions about the clock, the calendar and random numbers. Rows that need no
 * broken-down date are settled in a first switch; the date-field rows pass through it to one
 * shared conversion. That conversion adds the zone's offset to a UTC second, splits the sum into a
 * day count and a second of the day, and turns the day count into a calendar date. The splits
 * round down instead of towards zero, so instants before 1970 land on the right day. The random
 * state belongs to the thread, so engines on one thread draw from the same sequence.
 */
#include "wal/engine/natives/system_time_natives.h"

#include <limits>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

// C++ division rounds towards zero; this takes one more off when there is a remainder and the
// signs differ. floor_div(-1, 86400) is -1 and not 0, so the last second of 1969 belongs to day
// -1. `b` must not be 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct CivilDate {
    std::int64_t year;
    std::int32_t month;  // 1 to 12
    std::int32_t day;    // 1 to 31
};

// The proleptic Gregorian date of a day count from 1970-01-01.
CivilDate civil_from_days(std::int64_t days) {
    // Moves the origin to 0000-03-01. With years that begin in March the leap day comes last, so
    // no month's start depends on it.
    days += 719468;
    // The calendar repeats every 400 years, which are 146097 days.
    const std::int64_t era = floor_div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. The last term keeps the final
    // day of an era in year 399: 146096 - 100 + 4 - 1 = 145999, which divided by 365 gives 399;
    // without it the result would be 400.
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March as 0, and any five in a row from there span 153 days. Day 306 gives
    // 1532 / 153 = 10, which becomes January, and the day formula then gives 306 - 306 + 1 = 1.
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<std::int32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month = static_cast<std::int32_t>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool is_leap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

struct LocalFields {
    std::int32_t year;   // minus 1900
    std::int32_t month;  // 0 to 11
    std::int32_t day;
    std::int32_t weekday;  // Sunday 0
    std::int32_t year_day;
    std::int32_t hour;
    std::int32_t minute;
    std::int32_t second;
};

LocalFields local_fields(const SkinEngine& engine, std::int32_t t) {
    // 1 and 2: the UTC instant (never a negative second of the day) plus the zone's offset at it.
    const std::int32_t offset = engine.clock->utc_offset_seconds(static_cast<std::int64_t>(t) * 1000);
    // Summed in 64 bits, so an instant near either end of the 32-bit range cannot overflow when
    // the offset is added.
    const std::int64_t local = static_cast<std::int64_t>(t) + offset;
    const std::int64_t days = floor_div(local, 86400);
    // Lies between 0 and 86399 even for a negative instant, because `days` was rounded down.
    const std::int64_t seconds = local - days * 86400;
    const CivilDate date = civil_from_days(days);
    static constexpr std::int32_t DAYS_BEFORE_MONTH[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The table holds a common year; the leap day is added below for dates after February. 1 March
    // 2024 gives 59 + 1 - 1 = 59, then 60.
    std::int32_t year_day = DAYS_BEFORE_MONTH[date.month - 1] + date.day - 1;
    if (date.month > 2 && is_leap(date.year))
        ++year_day;
    // 1970-01-01 was a Thursday.
    const auto weekday = static_cast<std::int32_t>(((days % 7) + 7 + 4) % 7);
    return {static_cast<std::int32_t>(date.year - 1900),
            date.month - 1,
            date.day,
            weekday,
            year_day,
            static_cast<std::int32_t>(seconds / 3600),
            static_cast<std::int32_t>(seconds / 60 % 60),
            static_cast<std::int32_t>(seconds % 60)};
}

// 0 means not seeded yet. The shifts in next_random turn no other value into 0, so a thread seeds
// once.
thread_local std::uint64_t t_random_state = 0;

}  // namespace

std::int32_t weekday_of_date(std::int64_t utc_seconds, std::int32_t utc_offset_seconds) {
    // The offset is added before the split, so the day changes at local midnight. The + 7 below
    // lifts a negative remainder: day -1 gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
    const std::int64_t days = floor_div(utc_seconds + utc_offset_seconds, 86400);
    // 1970-01-01 was a Thursday, weekday 3 counted from Monday.
    return static_cast<std::int32_t>(((days % 7) + 7 + 3) % 7);
}

std::uint64_t next_random(std::int64_t unix_time_ms) {
    constexpr std::uint64_t GOLDEN_RATIO = 0x9e3779b97f4a7c15ULL;
    if (t_random_state == 0) {
        // A clock before 1970 counts as 0, which makes the constant itself the seed.
        t_random_state = static_cast<std::uint64_t>(unix_time_ms > 0 ? unix_time_ms : 0) ^ GOLDEN_RATIO;
        if (t_random_state == 0)
            t_random_state = GOLDEN_RATIO;  // xorshift never leaves 0
    }
    std::uint64_t x = t_random_state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    t_random_state = x;
    return x;
}

std::optional<MakiValue> system_time_native(SkinEngine& engine, maki::NativeId native, Args args) {
    using N = maki::NativeId;
    switch (native) {
        case N::System_getDate:
            // A script int has 32 bits, so later instants stay at 2147483647 instead of wrapping.
            return MakiValue::from_int(static_cast<std::int32_t>(
                std::min<std::int64_t>(engine.clock->wall_ms() / 1000, std::numeric_limits<std::int32_t>::max())));
        case N::System_getTimeOfDay: {
            // Read once, so that the offset and the time of day belong to the same instant.
            const std::int64_t wall_ms = engine.clock->wall_ms();
            const std::int64_t local_ms = wall_ms + std::int64_t{engine.clock->utc_offset_seconds(wall_ms)} * 1000;
            return MakiValue::from_int(
                static_cast<std::int32_t>(local_ms - floor_div(local_ms, 86'400'000) * 86'400'000));
        }
        case N::System_getDateDst:
            return MakiValue::from_int(0);
        case N::System_dateToTime:
        case N::System_dateToLongTime:
            return MakiValue::from_text("");
        case N::System_random: {
            const std::int32_t bound = arg_int(args, 0);
            // Also keeps the remainder below from dividing by 0, and a negative bound from turning
            // into a huge unsigned one.
            if (bound < 1)
                return MakiValue::from_int(0);
            // Gives 0 to bound - 1; a bound of 1 yields 0 but still advances the generator.
            return MakiValue::from_int(
                static_cast<std::int32_t>(next_random(engine.clock->wall_ms()) % static_cast<std::uint64_t>(bound)));
        }
        case N::System_getDateYear:
        case N::System_getDateMonth:
        case N::System_getDateDay:
        case N::System_getDateDow:
        case N::System_getDateDoy:
        case N::System_getDateHour:
        case N::System_getDateMin:
        case N::System_getDateSec:
            break;
        default:
            return std::nullopt;
    }
    // Just the date-field rows get this far, which is why the default of the second switch can
    // stand for getDateSec.
    const LocalFields fields = local_fields(engine, arg_int(args, 0));
    switch (native) {
        case N::System_getDateYear:
            return MakiValue::from_int(fields.year);
        case N::System_getDateMonth:
            return MakiValue::from_int(fields.month);
        case N::System_getDateDay:
            return MakiValue::from_int(fields.day);
        case N::System_getDateDow:
            return MakiValue::from_int(fields.weekday);
        case N::System_getDateDoy:
            return MakiValue::from_int(fields.year_day);
        case N::System_getDateHour:
            return MakiValue::from_int(fields.hour);
        case N::System_getDateMin:
            return MakiValue::from_int(fields.minute);
        default:
            return MakiValue::from_int(fields.second);
    }
}

}  // namespace tolvex::wal::engine::natives
