#include "framework/ui/image/image_decode.h"

#include "framework/ui/image/image_fit.h"
#include "framework/ui/image/image_probe.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace framework::ui {

std::expected<QImage, std::string> decode_image(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.max_bytes)
        return std::unexpected("the image is larger than " + std::to_string(limits.max_bytes) + " bytes");
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(limits.allocation_limit_mb);
    const QSize size = reader.size();
    if (!size.isValid() && reader.format().isEmpty())
        return std::unexpected(std::string("the data is not an image of a known format"));
    if (size.isValid()) {
        if (size.width() > limits.max_side || size.height() > limits.max_side ||
            std::uint64_t(size.width()) * std::uint64_t(size.height()) > limits.max_pixels)
            return std::unexpected("the image is too large: " + std::to_string(size.width()) + " x " +
                                   std::to_string(size.height()) + " pixels");
    }
    // A picture larger than it is drawn is decoded at that size: a PNG is then read row by row, never whole.
    if (size.isValid() && within_side(size, limits.max_decoded_side) != size)
        reader.setScaledSize(within_side(size, limits.max_decoded_side));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected("the image could not be decoded: " + reader.errorString().toStdString());
    if (std::uint64_t(image.width()) * std::uint64_t(image.height()) > limits.max_pixels)
        return std::unexpected(std::string("the image is too large"));
    // A format whose header gives no size, or a decoder that ignores the scaled size, is scaled here.
    if (const QSize target = within_side(image.size(), limits.max_decoded_side); target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

std::expected<QImage, std::string> read_image_file(const std::string& path, const ImageLimits& limits) {
    const auto bytes = read_image_bytes(path, limits.max_bytes);
    if (!bytes)
        return std::unexpected(bytes.error());
    return decode_image(*bytes, limits);
}

}  // namespace framework::ui
