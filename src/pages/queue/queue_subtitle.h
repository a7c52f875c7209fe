#pragma once
// The queue page's subtitle: the count of queued tracks, then " · " and their total time when any
// track has a duration, with "+" when some track has none (the time is then a lower bound). The time is
// h:mm:ss from one hour on (1:02:05), else m:ss (4:07), in whole units.
// Pure functions (the count text is translated); engine thread for queue_count_text.

#include <cstdint>
#include <string>

namespace tolvex::pages {

[[nodiscard]] std::string format_total_time(std::uint64_t total_ms);

// `count_text` followed by the time part, as above.
[[nodiscard]] std::string queue_subtitle(std::string count_text, std::uint64_t total_ms, bool all_known);

}  // namespace tolvex::pages
