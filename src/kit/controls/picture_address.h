#pragma once
// Which picture addresses the program loads: addresses come from tags, web services and the radio
// directory, so only http(s) addresses that name a host and files inside the program's own "Covers"
// folder are loaded; anything else (another local path, a device, a FIFO) is never read.
// Any thread (it reads the data folder's path, set once at start).

#include <string_view>

namespace tolvex::kit {

// http or https with a host, or a file in the "Covers" folder of the data folder (as a plain path or a
// "file://" address).
[[nodiscard]] bool is_allowed_picture_address(std::string_view address);

}  // namespace tolvex::kit
