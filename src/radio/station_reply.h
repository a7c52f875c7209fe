#pragma once
// Readers of the directory's replies: station objects into Station records, the country list into a
// code-to-count table, the mirror list into base addresses, and the removal of repeated stations. A
// malformed element gives nothing and a malformed field its empty value; nothing here fails. Replies
// are capped by the client's byte cap; these readers also cap how many elements they take.
// Pure functions; any thread.

#include "framework/json/error.h"
#include "radio/station.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvex::radio {

// At most this many elements of one reply are read (the largest request asks for 1,500 stations).
inline constexpr std::size_t MAX_REPLY_ELEMENTS = 5000;
// A tag list keeps at most this many tags.
inline constexpr std::size_t MAX_STATION_TAGS = 64;

using CountryCounts = std::unordered_map<std::string, std::uint32_t>;

// One station of a reply, or nothing when it has no uuid or no address. `unnamed` is the name of a
// station whose own name is blank.
[[nodiscard]] std::optional<Station> parse_station(const framework::json::Value& value, std::string_view unnamed);

// The stations of a reply in reply order; a reply that is not an array gives none.
[[nodiscard]] StationList read_station_reply(const framework::json::Value& reply, std::string_view unnamed);

// The first station of each address (lower case, trailing "/" removed) and of each name (lower case).
[[nodiscard]] StationList dedup_stations(StationList stations);

// The country list: upper-cased two-byte codes with their station counts added up.
[[nodiscard]] CountryCounts read_country_counts(const framework::json::Value& reply);

// The mirror list: each "name" that is a DNS host name (letters, digits, "-" and "."; a name that could
// change the request's target is skipped), sorted byte-wise, repeats removed. A non-array gives none.
[[nodiscard]] std::vector<std::string> read_mirror_names(const framework::json::Value& reply);

// True for a non-empty DNS host name of at most 253 bytes: ASCII letters, digits, "-" and ".".
[[nodiscard]] bool is_host_name(std::string_view name);

}  // namespace tolvex::radio
