#pragma once
// Importing a picture as the custom palette's background image: the desktop picker (one file), the file
// read whole off the engine thread (a file over 64 MiB is refused unread), decoded to check it is a
// picture, copied unchanged into "Backdrops" under twelve random hex digits and the picked name's
// extension, shown at once, stored in the custom palette, then the clean-up. A failure changes nothing.
// Engine thread; file work and decoding on the blocking pool.

#include "framework/tasks/task.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvex::backdrops {

// Twelve hex digits of the six bytes, ".", and the text after the picked name's last "." in ASCII
// lower case ("png" when the name has no ".").
[[nodiscard]] std::string stored_backdrop_name(std::string_view picked_name, std::span<const std::uint8_t, 6> random);

[[nodiscard]] framework::tasks::Task<> import_backdrop_task();
// The choose button's press: one import under the root's scope.
void start_backdrop_import();

}  // namespace tolvex::backdrops
