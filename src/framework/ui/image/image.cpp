/*
 * Builds Image values, each stamped with a fresh identity, from a decoded QImage or from a shared
 * RGBA buffer that is wrapped in place.
 */
#include "framework/ui/image/image.h"

#include <atomic>
#include <cassert>

namespace framework::ui {

namespace {

// Counts from 1, which leaves 0 to default-constructed images, so these equal each other and no
// built one.
std::uint64_t next_identity() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void release_bytes(void* holder) {
    delete static_cast<RgbaBytes*>(holder);
}

}  // namespace

Image Image::from_qimage(QImage image, QSize natural) {
    Image made;
    // Compared before the move below empties image; a natural size equal to the pixels' own is not
    // stored.
    if (natural.isValid() && natural != image.size())
        made.m_natural = natural;
    made.m_image = std::move(image);
    made.m_identity = next_identity();
    return made;
}

std::optional<Image> image_from_rgba(int width, int height, RgbaBytes bytes) {
    if (!bytes || width <= 0 || height <= 0 || bytes->size() != std::size_t(width) * std::size_t(height) * 4) {
        return std::nullopt;
    }
    // A heap copy of the shared pointer keeps the buffer alive until QImage calls release_bytes,
    // when its last sharer goes.
    auto* holder = new RgbaBytes(bytes);
    // The read-only constructor: a QImage that is written to detaches instead of changing the buffer.
    QImage wrapped(static_cast<const uchar*>(bytes->data()), width, height, width * 4, QImage::Format_RGBA8888,
                   release_bytes, holder);
    return Image::from_qimage(std::move(wrapped));
}

}  // namespace framework::ui
