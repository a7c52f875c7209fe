/*
 * Turns a count text and a total in milliseconds into the queue's subtitle line.
 */
#include "pages/queue/queue_subtitle.h"

#include <cstdio>

namespace tolvex::pages {

namespace {

constexpr std::uint64_t HOUR_MS = 3'600'000;
constexpr std::uint64_t MINUTE_MS = 60'000;
constexpr std::uint64_t SECOND_MS = 1'000;

}  // namespace

std::string format_total_time(std::uint64_t total_ms) {
    // Parts of a unit are cut off, not rounded: 3,725,900 ms is 3,725 s, so 5 s remain, with 62 %
    // 60 = 2 minutes and 1 hour, written 1:02:05.
    const auto seconds = static_cast<unsigned long long>((total_ms / SECOND_MS) % 60);
    char text[48];
    if (total_ms >= HOUR_MS)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(total_ms / HOUR_MS),
                      static_cast<unsigned long long>((total_ms / MINUTE_MS) % 60), seconds);
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(total_ms / MINUTE_MS), seconds);
    return text;
}

std::string queue_subtitle(std::string count_text, std::uint64_t total_ms, bool all_known) {
    // A zero total leaves the count alone, without a "+" even when all_known is false.
    if (total_ms == 0)
        return count_text;
    count_text += " \u00b7 ";
    count_text += format_total_time(total_ms);
    if (!all_known)
        count_text += "+";
    return count_text;
}

}  // namespace tolvex::pages
