#pragma once
// Image: a decoded picture shared without copying, with an identity: every conversion or decode makes
// a new one, so a reactive image source that yields a new Image always counts as a change, and the
// same Image handed twice never does. image_from_rgba wraps a width × height × 4 byte buffer of
// straight-alpha RGBA as it is (no copy; the buffer is kept alive by the image).
// Plain value; any thread to make, engine thread to draw.

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace framework::ui {

class Image {
public:
    Image() = default;
    // Takes a decoded picture (QImage shares its pixels by reference count).
    static Image from_qimage(QImage image);

    bool is_null() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& qimage() const { return m_image; }
    std::uint64_t identity() const { return m_identity; }

    bool operator==(const Image& other) const { return m_identity == other.m_identity; }

private:
    QImage m_image;
    std::uint64_t m_identity = 0;
};

using RgbaBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Nothing when the buffer is absent or not exactly width × height × 4 bytes, or a side is not positive.
// A mismatch is a caller's mistake: debug builds assert on it.
std::optional<Image> image_from_rgba(int width, int height, RgbaBytes bytes);

}  // namespace framework::ui
