#include "framework/ui/image/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <filesystem>
#include <fstream>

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
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected("the image could not be decoded: " + reader.errorString().toStdString());
    // Some decoders announce no size, or another one than they decode (a GIF's first frame against its
    // screen), so the caps are checked again on what came out.
    if (image.width() > limits.max_side || image.height() > limits.max_side ||
        std::uint64_t(image.width()) * std::uint64_t(image.height()) > limits.max_pixels)
        return std::unexpected("the image is too large: " + std::to_string(image.width()) + " x " +
                               std::to_string(image.height()) + " pixels");
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

std::expected<QImage, std::string> read_image_file(const std::string& path, const ImageLimits& limits) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected("the image file cannot be read: " + error.message());
    if (size > limits.max_bytes)
        return std::unexpected("the image is larger than " + std::to_string(limits.max_bytes) + " bytes");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::unexpected(std::string("the image file cannot be opened"));
    std::string bytes(size, '\0');
    file.read(bytes.data(), std::streamsize(size));
    if (file.gcount() != std::streamsize(size))
        return std::unexpected(std::string("the image file could not be read whole"));
    return decode_image(bytes, limits);
}

}  // namespace framework::ui
