/*
 * Builds the bytes of a one-colour PNG in a string. solid_png writes the signature and the header
 * chunk, then feeds the rows of each size that passes() returns through a single deflate stream,
 * and put_chunk frames the result. Only one row of raw pixels exists at a time, so memory follows
 * the compressed size and not the picture's.
 */
#include "hostile_png.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvex::testing {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, std::uint32_t(data.size()));
    // Taken after the length is written: the checksum covers the type and the data but not the
    // length.
    const std::size_t start = out.size();
    out.append(type);
    out.append(data);
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put_u32(out, std::uint32_t(crc32(0, bytes, uInt(out.size() - start))));
}

// The sizes of the Adam7 passes of a width x height picture, empty passes left out.
std::vector<std::pair<int, int>> passes(int width, int height, PngLayout layout) {
    if (layout == PngLayout::Plain)
        return {{width, height}};
    constexpr std::array<int, 7> X0{0, 4, 0, 2, 0, 1, 0}, Y0{0, 0, 4, 0, 2, 0, 1};
    constexpr std::array<int, 7> DX{8, 8, 4, 4, 2, 2, 1}, DY{8, 8, 8, 4, 4, 2, 2};
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t pass = 0; pass < 7; ++pass) {
        // Rounds up, so a partly filled step still counts. For the second pass (start 4, step 8) a
        // width of 5 gives 8 / 8 = 1 column, and a width of 4 gives 7 / 8 = 0, so that pass is
        // dropped.
        const int w = (width - X0[pass] + DX[pass] - 1) / DX[pass];
        const int h = (height - Y0[pass] + DY[pass] - 1) / DY[pass];
        if (w > 0 && h > 0)
            sizes.emplace_back(w, h);
    }
    return sizes;
}

}  // namespace

std::string solid_png(int width, int height, PngLayout layout) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, std::uint32_t(width));
    put_u32(header, std::uint32_t(height));
    // The last byte announces the interlacing and must agree with the layout given to passes()
    // below.
    header += std::string{8, 6, 0, 0, char(layout == PngLayout::Interlaced ? 1 : 0)};  // 8-bit RGBA
    put_chunk(out, "IHDR", header);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string compressed;
    std::vector<Bytef> buffer(1 << 16);
    const auto feed = [&](std::string_view bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = uInt(bytes.size());
        // A full buffer may mean that more output is waiting, so deflate runs again until it
        // leaves room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (const auto& [pass_width, pass_height] : passes(width, height, layout)) {
        std::string row(1 + std::size_t(pass_width) * 4, '\0');  // filter byte 0, then the pixels
        // The bytes are 200, 30, 60 and 255.
        for (int x = 0; x < pass_width; ++x)
            row.replace(1 + std::size_t(x) * 4, 4, "\xc8\x1e\x3c\xff");
        for (int y = 0; y < pass_height; ++y)
            feed(row, Z_NO_FLUSH);
    }
    // No input is left; this flushes what deflate still holds and ends the stream, so it must come
    // before deflateEnd.
    feed({}, Z_FINISH);
    deflateEnd(&stream);
    put_chunk(out, "IDAT", compressed);
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace tolvex::testing
