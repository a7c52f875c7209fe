#pragma once
// A PNG of one colour, made by Qt's encoder, for the image loader's tests. Test-only; any thread.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

inline std::string png_bytes(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}
