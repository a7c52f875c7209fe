/*
 * Runs the cheap checks that come before a decode. The image store calls both functions on the
 * blocking executor: a file's bytes are read under the byte cap and then probed, while a
 * downloaded body goes straight to the probe. Failures come back as an ImageError whose kind
 * decides whether the store remembers them. No state is kept between calls.
 */
#include "framework/ui/image/image_probe.h"

#include "framework/core/data_folder_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <filesystem>
#include <fstream>

namespace framework::ui {

namespace {

ImageError over_byte_cap(std::size_t max_bytes) {
    return ImageError{ImageErrorKind::OverByteCap, "the image is larger than " + std::to_string(max_bytes) + " bytes"};
}

}  // namespace

std::expected<QSize, ImageError> probe_image(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.max_bytes)
        return std::unexpected(over_byte_cap(limits.max_bytes));
    // Wraps the caller's memory without copying it, so `bytes` must stay alive until the reader is
    // done; both are used only within this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // An invalid size alone is no refusal: if the reader still names a format, the invalid size is
    // returned as a success, and the store then queues that decode as heavy.
    if (!size.isValid() && reader.format().isEmpty())
        return std::unexpected(ImageError{ImageErrorKind::NotAnImage, "the data is not an image of a known format"});
    // Widened to 64 bits before multiplying, since two large int sides could overflow. The caps
    // are inclusive: under the default 33,554,432 pixels, 8192 x 4096 passes and 8192 x 4097 is
    // refused.
    if (size.isValid() && (size.width() > limits.max_side || size.height() > limits.max_side ||
                           std::uint64_t(size.width()) * std::uint64_t(size.height()) > limits.max_pixels))
        return std::unexpected(
            ImageError{ImageErrorKind::OverSizeCap, "the image is too large: " + std::to_string(size.width()) + " x " +
                                                        std::to_string(size.height()) + " pixels"});
    return size;
}

std::expected<std::string, ImageError> read_image_bytes(const std::string& path, std::size_t max_bytes) {
    // The program's own files (covers) are read through the data folder's handle, never by a path that
    // someone could have swapped for a link since the start.
    if (const auto inside = core::path_in_data_folder(path)) {
        auto bytes = core::read_data_folder_file(*inside, max_bytes);
        if (bytes)
            return std::move(*bytes);
        if (bytes.error().kind == core::FileErrorKind::TooLarge)
            return std::unexpected(over_byte_cap(max_bytes));
        // The store drops an UnreadableNow entry, so the next request reads the file again; an
        // Unreadable one stays cached as failed.
        const bool is_passing = bytes.error().kind == core::FileErrorKind::Passing;
        return std::unexpected(ImageError{is_passing ? ImageErrorKind::UnreadableNow : ImageErrorKind::Unreadable,
                                          "the image file cannot be read: " + bytes.error().message});
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected(
            ImageError{ImageErrorKind::Unreadable, "the image file cannot be read: " + error.message()});
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > max_bytes)
        return std::unexpected(over_byte_cap(max_bytes));
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::unexpected(ImageError{ImageErrorKind::Unreadable, "the image file cannot be opened"});
    std::string bytes(size, '\0');
    file.read(bytes.data(), std::streamsize(size));
    // Catches a file that shrank after its size was taken, which would otherwise leave zero bytes
    // at the end. An empty file passes here as an empty string.
    if (file.gcount() != std::streamsize(size))
        return std::unexpected(ImageError{ImageErrorKind::Unreadable, "the image file could not be read whole"});
    return bytes;
}

}  // namespace framework::ui
