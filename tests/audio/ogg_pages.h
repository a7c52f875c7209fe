#pragma once
// Ogg files taken apart and put together again page by page, for the tests that make a file lie about
// its length: its pages, and a page given another serial or granule position with its checksum made
// again (FFmpeg and TagLib drop a page whose checksum is wrong). Test thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::audio::testing {

// The pages of a whole Ogg file, in order.
std::vector<std::string> pages_of(const std::string& bytes);

// The page with another serial and granule (when given), its checksum made again.
std::string repaged(std::string page, std::optional<std::uint32_t> serial, std::optional<std::int64_t> granule);

}  // namespace tolvex::audio::testing
