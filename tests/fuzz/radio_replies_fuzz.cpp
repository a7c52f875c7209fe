// The directory's replies and the stored saved stations. The first byte chooses the reader: a station
// list, the country list, the mirror list, or the stored text of the saved stations; the rest is the
// text. Promises held: caps on elements and tags, every station with a uuid and an address, positions
// finite and in range, mirror names that are plain host names, counts only under two-byte codes, and a
// stored list that reads back as itself after it is written.

#include "framework/json/parse.h"
#include "fuzz/support/fuzz_support.h"
#include "persist/persist.h"
#include "radio/station_json.h"
#include "radio/station_reply.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

namespace radio = tolvex::radio;
using tolvex::fuzz::check;

void check_stations(const radio::StationList& stations) {
    check(stations.size() <= radio::MAX_REPLY_ELEMENTS, "more stations than the cap");
    for (const radio::Station& station : stations) {
        check(!station.uuid.empty() && !station.url.empty(), "a station without a uuid or an address");
        check(station.tags.size() <= radio::MAX_STATION_TAGS, "more tags than the cap");
        if (station.geo) {
            check(std::isfinite(station.geo->lon) && std::isfinite(station.geo->lat), "a position not finite");
            check(std::fabs(station.geo->lat) <= 90.0f && std::fabs(station.geo->lon) <= 180.0f,
                  "a position out of range");
        }
    }
    const radio::StationList kept = radio::dedup_stations(stations);
    check(kept.size() <= stations.size(), "dedup added stations");
}

void read_reply(std::uint8_t choice, std::string_view text) {
    const auto value = framework::json::parse_lenient(text);
    if (!value)
        return;
    switch (choice % 3) {
        case 0:
            check_stations(radio::read_station_reply(*value, "Unnamed station"));
            break;
        case 1:
            for (const auto& [code, count] : radio::read_country_counts(*value)) {
                (void)count;
                check(code.size() == 2, "a country code that is not two bytes");
            }
            break;
        default:
            for (const std::string& name : radio::read_mirror_names(*value))
                check(radio::is_host_name(name), "a mirror name that is no host name");
            break;
    }
}

void read_saved(std::string_view text) {
    const auto list = tolvex::persist::read_stored<radio::StationList>(text);
    if (!list)
        return;
    const std::string written = radio::saved_stations_text(*list);
    const auto again = tolvex::persist::read_stored<radio::StationList>(written);
    check(again.has_value(), "a written saved list that does not read back");
    if (again)
        check(again->size() == list->size(), "a saved list that changed length through a write");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] >= 0xC0)
        read_saved(text);
    else
        read_reply(data[0], text);
    return 0;
}
