#pragma once
// Image: a decoded picture shared without copying, with an identity: every conversion or decode makes
// a new one, so a reactive image source that yields a new Image always counts as a change, and the
// same Image handed twice never does. image_from_rgba wraps a width × height × 4 byte buffer of
// straight-alpha RGBA as it is (no copy; the buffer is kept alive by the image). A picture decoded
// smaller than it is (at the size it is drawn) keeps its own size as its natural size, for layout.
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
    // Takes a decoded picture (QImage shares its pixels by reference count); `natural` is the size of
    // the picture it was decoded from when that was larger (none: the pixels' own size).
    static Image from_qimage(QImage image, QSize natural = {});

    bool is_null() const { return m_image.isNull(); }
    // The picture's own size, which layout and fitting use.
    int width() const { return m_natural.isValid() ? m_natural.width() : m_image.width(); }
    int height() const { return m_natural.isValid() ? m_natural.height() : m_image.height(); }
    QSize natural_size() const { return QSize(width(), height()); }
    const QImage& qimage() const { return m_image; }
    std::uint64_t identity() const { return m_identity; }

    bool operator==(const Image& other) const { return m_identity == other.m_identity; }

private:
    QImage m_image;
    QSize m_natural;
    std::uint64_t m_identity = 0;
};

using RgbaBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Nothing when the buffer is absent or not exactly width × height × 4 bytes, or a side is not positive.
// A mismatch is a caller's mistake: debug builds assert on it.
std::optional<Image> image_from_rgba(int width, int height, RgbaBytes bytes);

}  // namespace framework::ui
