#pragma once
// The built-in base definitions every modern skin is loaded over: the standard bitmaps (drawn, their
// files named "sys:..."), fonts, colours and the group definitions behind the usual XUI tags; and the
// drawing of the 23 "sys:" images. A skin replaces any of them by defining the same id.
// Constants and pure functions; any thread.

#include "wal/model/skin_model.h"

#include <string_view>

namespace tolvex::wal::archive {

extern const std::string_view BASE_WASABI_XML;

// The picture of one of the 23 "sys:" names (exact, lower case); none for any other name.
[[nodiscard]] model::SkinImageRef draw_sys_image(std::string_view name);

}  // namespace tolvex::wal::archive
