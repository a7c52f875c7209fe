#pragma once
// Pictures as the bytes of a file, made by Qt's own encoders, for tests that hand a decoder, a skin or a
// server a real image. Header only; any thread.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

namespace tolvex::testing {

// `image` written as `format` ("PNG", "BMP", "JPG", ...); empty when Qt cannot write that format.
inline std::string image_bytes(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return bytes.toStdString();
}

// A width x height picture of one colour, written as `format`.
inline std::string solid_image_bytes(int width, int height, QColor colour, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image_bytes(image, format);
}

}  // namespace tolvex::testing
