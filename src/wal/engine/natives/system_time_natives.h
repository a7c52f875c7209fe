#pragma once
// The System methods of the clock and the calendar (fields of the local time zone at an instant, through the
// engine clock's zone rules) and the random numbers. The random generator is the one state kept per thread:
// a 64-bit xorshift seeded from the wall clock on its first use in that thread.
// Engine thread, inside a handler run.

#include "wal/engine/natives/native_args.h"
#include "wal/maki/class_registry.h"

#include <cstdint>
#include <optional>

namespace tolvex::wal::engine::natives {

// The result of one of these methods, or none when the native row is not one of them.
[[nodiscard]] std::optional<maki::MakiValue> system_time_native(SkinEngine& engine, maki::NativeId native, Args args);

// The weekday of the local date of a UTC instant (seconds since 1970) under a UTC offset: Monday 0 to Sunday 6.
[[nodiscard]] std::int32_t weekday_of_date(std::int64_t utc_seconds, std::int32_t utc_offset_seconds);

// The next value of this thread's generator; the first call seeds it from `unix_time_ms`.
[[nodiscard]] std::uint64_t next_random(std::int64_t unix_time_ms);

}  // namespace tolvex::wal::engine::natives
