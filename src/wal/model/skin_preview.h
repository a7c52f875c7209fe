#pragma once
// The preview picture a modern skin carries: the first archive entry, in archive order, whose name in
// ASCII lower case ends with "screenshot.png", ".jpg" or ".bmp" (in any folder), decoded as it is. The
// archive is read under the skin caps, and the image under the skin image caps.
// Pure function of the bytes; any thread (the blocking executor).

#include "wal/model/skin_model.h"

#include <string_view>

namespace tolvex::wal::model {

// None when the archive does not open, holds no such entry, or it does not decode.
[[nodiscard]] SkinImageRef screenshot_preview(std::string_view bytes);

}  // namespace tolvex::wal::model
