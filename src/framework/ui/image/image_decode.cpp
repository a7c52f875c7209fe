#include "framework/ui/image/image_decode.h"

#include "framework/ui/image/image_fit.h"
#include "framework/ui/image/image_probe.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>

namespace framework::ui {

namespace {

bool fits(QSize size, const ImageLimits& limits) {
    return size.width() <= limits.max_side && size.height() <= limits.max_side &&
           std::uint64_t(size.width()) * std::uint64_t(size.height()) <= limits.max_pixels;
}

// Qt's GIF decoder paints every frame onto a canvas of the logical screen's size, while its size query may
// report less (the screen clipped to the first frame's extent): a 26-byte GIF could ask for hundreds of MiB
// past the caps. The screen's size is read from the header here.
QSize gif_screen_size(std::string_view bytes) {
    if (bytes.size() < 10 || !(bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")))
        return {};
    const auto le16 = [&](std::size_t at) {
        return int(std::uint8_t(bytes[at])) | (int(std::uint8_t(bytes[at + 1])) << 8);
    };
    return QSize(le16(6), le16(8));
}

ImageError too_large(QSize size) {
    return {ImageErrorKind::OverSizeCap, "the image is too large: " + std::to_string(size.width()) + " x " +
                                             std::to_string(size.height()) + " pixels"};
}

// The decoded image as the decoder gives it, refused before decoding when its announced size passes the
// caps. The decoder lives only as long as this call: a GIF decoder keeps its canvas, which the image
// returned shares until the decoder goes.
std::expected<QImage, ImageError> read_with_caps(std::string_view bytes, const ImageLimits& limits) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(limits.allocation_limit_mb);
    const QSize size = reader.size();
    if (!size.isValid() && reader.format().isEmpty())
        return std::unexpected(ImageError{ImageErrorKind::NotAnImage, "the data is not an image of a known format"});
    if (size.isValid() && !fits(size, limits))
        return std::unexpected(too_large(size));
    if (const QSize screen = gif_screen_size(bytes); screen.isValid() && !fits(screen, limits))
        return std::unexpected(too_large(screen));
    // A picture larger than it is drawn is decoded at that size: a PNG is then read row by row, never whole.
    if (size.isValid() && within_side(size, limits.max_decoded_side) != size)
        reader.setScaledSize(within_side(size, limits.max_decoded_side));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected(ImageError{ImageErrorKind::Undecodable,
                                          "the image could not be decoded: " + reader.errorString().toStdString()});
    return image;
}

// The checks and the decoding, in whatever format the decoder gave; the decoder is gone by now, so the
// image is no longer shared with its canvas and converts in place.
std::expected<QImage, ImageError> decode_checked(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.max_bytes)
        return std::unexpected(ImageError{ImageErrorKind::OverByteCap,
                                          "the image is larger than " + std::to_string(limits.max_bytes) + " bytes"});
    auto image = read_with_caps(bytes, limits);
    if (!image)
        return image;
    // Some decoders announce no size, or another one than they decode (a GIF's first frame against its
    // screen), so the caps are checked again on what came out.
    if (!fits(image->size(), limits))
        return std::unexpected(too_large(image->size()));
    // A format whose header gives no size, or a decoder that ignores the scaled size, is scaled here.
    if (const QSize target = within_side(image->size(), limits.max_decoded_side); target != image->size())
        *image = image->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

std::expected<QImage, ImageError> decode_image(std::string_view bytes, const ImageLimits& limits) {
    auto image = decode_checked(bytes, limits);
    if (image && image->format() != QImage::Format_ARGB32_Premultiplied)
        image->convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

std::expected<RgbaBuffer, ImageError> decode_image_rgba(std::string_view bytes, const ImageLimits& limits) {
    auto image = decode_checked(bytes, limits);
    if (!image)
        return std::unexpected(std::move(image.error()));
    if (image->format() != QImage::Format_RGBA8888)
        image->convertTo(QImage::Format_RGBA8888);
    RgbaBuffer rgba;
    rgba.width = std::uint32_t(image->width());
    rgba.height = std::uint32_t(image->height());
    const std::size_t row_bytes = std::size_t(rgba.width) * 4;
    rgba.bytes.resize(row_bytes * rgba.height);
    for (std::uint32_t y = 0; y < rgba.height; ++y)
        std::memcpy(rgba.bytes.data() + row_bytes * y, image->constScanLine(int(y)), row_bytes);
    return rgba;
}

std::expected<QImage, ImageError> read_image_file(const std::string& path, const ImageLimits& limits) {
    const auto bytes = read_image_bytes(path, limits.max_bytes);
    if (!bytes)
        return std::unexpected(bytes.error());
    return decode_image(*bytes, limits);
}

}  // namespace framework::ui
