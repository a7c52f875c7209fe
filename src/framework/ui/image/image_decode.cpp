#include "framework/ui/image/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace framework::ui {

namespace {

std::string too_many_bytes(std::size_t max_bytes) {
    return "the image is larger than " + std::to_string(max_bytes) + " bytes";
}

// A reader over the bytes, deciding the format by content, under the kind's allocation limit.
struct Reader {
    explicit Reader(std::string_view bytes, const DecodeRules& rules)
        : data(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()))), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setAllocationLimit(rules.caps.allocation_limit_mb);
    }

    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

std::expected<QSize, std::string> checked_size(QImageReader& reader, const DecodeRules& rules) {
    const QSize size = reader.size();
    if (!size.isValid() && reader.format().isEmpty())
        return std::unexpected(std::string("the data is not an image of a known format"));
    if (size.isValid() && (size.width() > rules.max_side || size.height() > rules.max_side ||
                           std::uint64_t(size.width()) * std::uint64_t(size.height()) > rules.caps.max_pixels))
        return std::unexpected("the image is too large: " + std::to_string(size.width()) + " x " +
                               std::to_string(size.height()) + " pixels");
    return size;
}

// The size to decode a picture of `size` at: its longer side no longer than `side`, the ratio kept.
QSize decoded_size(QSize size, int side) {
    if (side <= 0 || (size.width() <= side && size.height() <= side))
        return size;
    const QSize scaled = size.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(std::max(scaled.width(), 1), std::max(scaled.height(), 1));
}

}  // namespace

DecodeRules decode_rules(const ImageLimits& limits, ImageKind kind, int decoded_side) {
    const ImageCaps& caps = limits.caps(kind);
    int side = caps.max_decoded_side;
    if (decoded_side > 0)
        side = side > 0 ? std::min(side, decoded_side) : decoded_side;
    return DecodeRules{limits.max_bytes, limits.max_side, caps, side};
}

std::expected<QSize, std::string> probe_image(std::string_view bytes, const DecodeRules& rules) {
    if (bytes.size() > rules.max_bytes)
        return std::unexpected(too_many_bytes(rules.max_bytes));
    Reader source(bytes, rules);
    return checked_size(source.reader, rules);
}

std::expected<QImage, std::string> decode_image(std::string_view bytes, const DecodeRules& rules) {
    if (bytes.size() > rules.max_bytes)
        return std::unexpected(too_many_bytes(rules.max_bytes));
    Reader source(bytes, rules);
    QImageReader& reader = source.reader;
    const auto size = checked_size(reader, rules);
    if (!size)
        return std::unexpected(size.error());
    if (size->isValid()) {
        const QSize target = decoded_size(*size, rules.decoded_side);
        if (target != *size)
            reader.setScaledSize(target);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::unexpected("the image could not be decoded: " + reader.errorString().toStdString());
    if (std::uint64_t(image.width()) * std::uint64_t(image.height()) > rules.caps.max_pixels)
        return std::unexpected(std::string("the image is too large"));
    // A format whose header gives no size, or a decoder that ignores the scaled size, is scaled here.
    const QSize target = decoded_size(image.size(), rules.decoded_side);
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

std::expected<std::string, std::string> read_image_bytes(const std::string& path, std::size_t max_bytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected("the image file cannot be read: " + error.message());
    if (size > max_bytes)
        return std::unexpected(too_many_bytes(max_bytes));
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::unexpected(std::string("the image file cannot be opened"));
    std::string bytes(size, '\0');
    file.read(bytes.data(), std::streamsize(size));
    if (file.gcount() != std::streamsize(size))
        return std::unexpected(std::string("the image file could not be read whole"));
    return bytes;
}

std::expected<QImage, std::string> read_image_file(const std::string& path, const DecodeRules& rules) {
    auto bytes = read_image_bytes(path, rules.max_bytes);
    if (!bytes)
        return std::unexpected(bytes.error());
    return decode_image(*bytes, rules);
}

}  // namespace framework::ui
