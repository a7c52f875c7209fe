#include "pages/modern/skin_window_shape.h"

#include "framework/desktop/window_shape.h"
#include "wal/model/skin_preview.h"

#include <QImage>

namespace tolvex::pages::modern {

QRegion skin_window_shape(const wal::engine::SkinEngine& engine, std::uint32_t layout) {
    const wal::model::SkinImageRef picture = wal::model::paint_layout(engine, layout);
    if (!picture)
        return {};
    // The painted pixels are straight RGBA; only their alpha counts here, so the picture is read in place.
    const QImage image(picture->pixels.data(), int(picture->width), int(picture->height), qsizetype(picture->width) * 4,
                       QImage::Format_RGBA8888);
    return framework::desktop::shape_from_alpha(image);
}

}  // namespace tolvex::pages::modern
