#pragma once
// The artwork probe: an invisible part of a stage that loads the current song's artwork and, once the
// picture has loaded, records its address and natural size in the artwork image signal, where the canvas
// drawings find the size for their crop. Only allowed picture addresses are loaded; a picture that fails
// (missing, corrupt, too large) leaves the signal as it was.
// Engine thread only; the probe belongs to its stage and follows the current track.

#include "framework/ui/element/children.h"

#include <string>

namespace tolvex::pages::visuals {

inline constexpr const char* ARTWORK_PROBE_TEST_ID = "artwork-probe";

[[nodiscard]] framework::ui::Child artwork_probe_view();
// The probe for one address (what the view builds while the track has artwork).
[[nodiscard]] framework::ui::Element artwork_probe_image(const std::string& address);

}  // namespace tolvex::pages::visuals
