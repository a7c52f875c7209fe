#include "framework/ui/image/image_probe.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <filesystem>
#include <fstream>

namespace framework::ui {

std::expected<QSize, ImageError> probe_image(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.max_bytes)
        return std::unexpected(ImageError{ImageErrorKind::OverByteCap,
                                          "the image is larger than " + std::to_string(limits.max_bytes) + " bytes"});
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() && reader.format().isEmpty())
        return std::unexpected(ImageError{ImageErrorKind::NotAnImage, "the data is not an image of a known format"});
    if (size.isValid() && (size.width() > limits.max_side || size.height() > limits.max_side ||
                           std::uint64_t(size.width()) * std::uint64_t(size.height()) > limits.max_pixels))
        return std::unexpected(
            ImageError{ImageErrorKind::OverSizeCap, "the image is too large: " + std::to_string(size.width()) + " x " +
                                                        std::to_string(size.height()) + " pixels"});
    return size;
}

std::expected<std::string, ImageError> read_image_bytes(const std::string& path, std::size_t max_bytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected(
            ImageError{ImageErrorKind::Unreadable, "the image file cannot be read: " + error.message()});
    if (size > max_bytes)
        return std::unexpected(ImageError{ImageErrorKind::OverByteCap,
                                          "the image is larger than " + std::to_string(max_bytes) + " bytes"});
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::unexpected(ImageError{ImageErrorKind::Unreadable, "the image file cannot be opened"});
    std::string bytes(size, '\0');
    file.read(bytes.data(), std::streamsize(size));
    if (file.gcount() != std::streamsize(size))
        return std::unexpected(ImageError{ImageErrorKind::Unreadable, "the image file could not be read whole"});
    return bytes;
}

}  // namespace framework::ui
