/*
 * Turns a TestImage into the bytes of an image file: PNG goes through Qt, while the BMP forms are
 * put together by hand. For a BMP the palette comes first, because the pixel data refers to
 * colours by their place in it, and the headers come last, because they state the sizes of both.
 * More colours than the format can index end the program with a message.
 */
#include "skins/support/bmp_writer.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace tolvex::testing {

namespace {

// Writes the low byte first, as BMP fields are stored: 1078 in four bytes gives 36 04 00 00.
void put(std::string& bytes, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xff));
}

std::uint32_t bits_of(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp1:
            return 1;
        case ImageFormat::Bmp4:
        case ImageFormat::Rle4:
            return 4;
        case ImageFormat::Bmp8:
        case ImageFormat::Rle8:
            return 8;
        case ImageFormat::Bmp32:
            return 32;
        default:
            return 24;
    }
}

std::string png_of(const TestImage& image) {
    QImage picture(int(image.width), int(image.height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            picture.setPixel(int(x), int(y), 0xff000000u | image.at(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Runs of one palette index per row, each row ended, the bitmap ended. Bottom-up, as RLE always is.
std::string rle_rows(const TestImage& image, const std::map<std::uint32_t, std::uint8_t>& index, bool four_bits) {
    std::string data;
    for (std::uint32_t row = image.height; row-- > 0;) {
        std::uint32_t x = 0;
        while (x < image.width) {
            const std::uint8_t value = index.at(image.at(x, row));
            std::uint32_t run = 1;
            // The count is a single byte, so a run stops at 255: a row of 300 equal pixels becomes
            // runs of 255 and 45.
            while (x + run < image.width && run < 255 && index.at(image.at(x + run, row)) == value)
                ++run;
            data.push_back(char(run));
            // A four-bit run alternates between the two halves of this byte, so both carry the
            // same index: 3 gives 0x33.
            data.push_back(char(four_bits ? (value << 4 | value) : value));
            x += run;
        }
        // A count of zero is an escape: 0 0 ends the row and 0 1 the bitmap. Runs start at 1, so
        // none is mistaken for one.
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    return data;
}

}  // namespace

std::size_t colour_capacity(ImageFormat format) {
    const std::uint32_t bits = bits_of(format);
    // 2, 16 or 256 colours; formats without a palette get the largest size_t, meaning no limit.
    return bits <= 8 ? std::size_t(1) << bits : std::size_t(-1);
}

std::string write_image(const TestImage& image, ImageFormat format) {
    if (format == ImageFormat::Png)
        return png_of(image);
    const std::uint32_t bits = bits_of(format);
    const bool rle = format == ImageFormat::Rle4 || format == ImageFormat::Rle8;
    const bool top_down = format == ImageFormat::Bmp24TopDown;
    std::map<std::uint32_t, std::uint8_t> index;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        for (std::uint32_t colour : image.rgb) {
            if (index.contains(colour))
                continue;
            // Known colours were skipped above, so a full palette stops only a new one, and an
            // index never passes 255.
            if (palette.size() == colour_capacity(format)) {
                std::fprintf(stderr, "bmp writer: too many colours for %u bits\n", bits);
                std::abort();
            }
            index.emplace(colour, std::uint8_t(palette.size()));
            palette.push_back(colour);
        }
        palette.resize(colour_capacity(format), 0);
    }
    std::string data;
    if (rle) {
        data = rle_rows(image, index, bits == 4);
    } else {
        // Rows are padded to whole four-byte units: 3 pixels of 24 bits take 9 bytes and get 12.
        const std::uint32_t stride = (image.width * bits + 31) / 32 * 4;
        for (std::uint32_t i = 0; i < image.height; ++i) {
            const std::uint32_t row = top_down ? i : image.height - 1 - i;
            std::string line(stride, '\0');
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const std::uint32_t colour = image.at(x, row);
                if (bits <= 8) {
                    const std::uint32_t value = index.at(colour);
                    const std::uint32_t bit = x * bits;
                    // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 shifts by 4
                    // and pixel 1 by 0. The OR keeps neighbours already in the byte.
                    line[bit / 8] = char(std::uint8_t(line[bit / 8]) | (value << (8 - bits - bit % 8)));
                } else {
                    const std::size_t at = std::size_t(x) * (bits / 8);
                    line[at] = char(colour & 0xff);
                    line[at + 1] = char((colour >> 8) & 0xff);
                    line[at + 2] = char((colour >> 16) & 0xff);
                }
            }
            data += line;
        }
    }
    std::string bytes;
    // File header, info header, then four bytes per palette entry: 54 without a palette, 1078 with
    // 256 colours.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size()) * 4;
    bytes += "BM";
    put(bytes, offset + std::uint32_t(data.size()), 4);
    put(bytes, 0, 4);
    put(bytes, offset, 4);
    put(bytes, 40, 4);
    put(bytes, image.width, 4);
    // A negative height marks rows stored from the top down.
    put(bytes, top_down ? std::uint32_t(-std::int32_t(image.height)) : image.height, 4);
    put(bytes, 1, 2);
    put(bytes, bits, 2);
    put(bytes, rle ? (bits == 8 ? 1 : 2) : 0, 4);
    put(bytes, std::uint32_t(data.size()), 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, std::uint32_t(palette.size()), 4);
    put(bytes, 0, 4);
    for (std::uint32_t colour : palette) {
        put(bytes, colour & 0xffffff, 3);
        bytes.push_back(0);
    }
    return bytes + data;
}

}  // namespace tolvex::testing
