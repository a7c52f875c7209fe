#include "wal/model/skin_preview.h"

#include "framework/archive/zip_reader.h"
#include "wal/archive/skin_loader.h"
#include "wal/archive/skin_paths.h"
#include "wal/archive/wal_files.h"

#include <algorithm>
#include <array>

namespace tolvex::wal::model {

SkinImageRef screenshot_preview(std::string_view bytes) {
    auto reader = framework::archive::ZipReader::open_bytes(bytes, archive::WAL_ARCHIVE_LIMITS);
    if (!reader)
        return nullptr;
    constexpr std::array<std::string_view, 3> ENDINGS{"screenshot.png", "screenshot.jpg", "screenshot.bmp"};
    for (const framework::archive::EntryInfo& entry : reader->entries()) {
        const std::string name = archive::skin_ascii_lower(entry.name);
        if (!std::ranges::any_of(ENDINGS, [&](std::string_view ending) { return name.ends_with(ending); }))
            continue;
        auto content = reader->read(entry.index);
        return content ? archive::decode_skin_image(*content) : nullptr;
    }
    return nullptr;
}

}  // namespace tolvex::wal::model
