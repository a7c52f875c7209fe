#include "framework/ui/canvas/blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace framework::ui::canvas {

std::array<int, 3> gaussian_box_widths(double sigma) {
    // Boxes of widths wl and wl + 2 (both odd), m of the first kind, chosen so the three passes have
    // the Gaussian's variance: n·(w² − 1)/12 summed equals σ².
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = static_cast<int>(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    wl = std::max(wl, 1);
    const int wu = wl + 2;
    const double m_ideal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    const int m = static_cast<int>(std::lround(m_ideal));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < m ? wl : wu;
    return widths;
}

namespace {

// One box pass of radius r along a line of `count` pixels, read from src and written to dst, each with
// its own spacing between pixels.
void box_line(const std::uint32_t* src, std::ptrdiff_t src_step, std::uint32_t* dst, std::ptrdiff_t dst_step, int count,
              int r) {
    const int width = 2 * r + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](std::uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c)
            sum[c] += sign * static_cast<int>((p >> (8 * c)) & 0xFF);
    };
    // The window is [i − r, i + r]; pixels outside the line are transparent.
    for (int i = 0; i < std::min(r, count); ++i)
        add(src[i * src_step], 1);
    for (int i = 0; i < count; ++i) {
        if (i + r < count)
            add(src[(i + r) * src_step], 1);
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
            out |= static_cast<std::uint32_t>((sum[c] + width / 2) / width) << (8 * c);
        dst[i * dst_step] = out;
        if (i - r >= 0)
            add(src[(i - r) * src_step], -1);
    }
}

}  // namespace

void blur_premultiplied(QImage& image, double sigma) {
    if (!(sigma > 0.0) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(w) * h);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t row = image.bytesPerLine() / 4;
    for (const int box : gaussian_box_widths(sigma)) {
        const int r = (box - 1) / 2;
        if (r == 0)
            continue;
        for (int y = 0; y < h; ++y)
            box_line(pixels + y * row, 1, scratch.data() + static_cast<std::ptrdiff_t>(y) * w, 1, w, r);
        for (int x = 0; x < w; ++x)
            box_line(scratch.data() + x, w, pixels + x, row, h, r);
    }
}

namespace {

// Divides a box's sum by its width, rounded, with one multiplication instead of a division: exact
// while sum × width stays below 2^32, which 16-bit values keep for boxes up to 256 wide (the widest
// blur, 256 units at three device pixels a unit, needs about 100 at the reduced resolution).
// Both factors fit 32 bits (a box is at least 3 wide), so the product is one widening multiplication,
// which vectorises.
struct BoxDivider {
    explicit BoxDivider(int width)
        : m_half(static_cast<std::uint32_t>(width / 2)),
          m_inverse(static_cast<std::uint32_t>(((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(width) - 1) /
                                               static_cast<std::uint64_t>(width))) {}
    std::uint16_t operator()(int sum) const {
        return static_cast<std::uint16_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sum) + m_half) * m_inverse) >> 32);
    }

private:
    std::uint32_t m_half;
    std::uint32_t m_inverse;
};

// Box passes over a one-channel plane. Rows keep one running sum; columns keep a running sum per column
// and walk the rows in order, so both passes read memory forwards.
[[gnu::always_inline]] inline void box_rows(const std::uint16_t* src, std::uint16_t* dst, int w, int h, int r) {
    const BoxDivider divide(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const std::uint16_t* in = src + static_cast<std::ptrdiff_t>(y) * w;
        std::uint16_t* out = dst + static_cast<std::ptrdiff_t>(y) * w;
        int sum = 0;
        for (int i = 0; i < std::min(r, w); ++i)
            sum += in[i];
        if (w <= 2 * r) {
            for (int x = 0; x < w; ++x) {
                if (x + r < w)
                    sum += in[x + r];
                out[x] = divide(sum);
                if (x - r >= 0)
                    sum -= in[x - r];
            }
            continue;
        }
        // The window enters the row, slides along it, then leaves it: three loops without a test.
        int x = 0;
        for (; x < r; ++x) {
            sum += in[x + r];
            out[x] = divide(sum);
        }
        for (; x < w - r; ++x) {
            sum += in[x + r];
            out[x] = divide(sum);
            sum -= in[x - r];
        }
        for (; x < w; ++x) {
            out[x] = divide(sum);
            sum -= in[x - r];
        }
    }
}

[[gnu::always_inline]] inline void box_columns(const std::uint16_t* src, std::uint16_t* dst, int w, int h, int r,
                                               std::vector<int>& sums) {
    const BoxDivider divide(2 * r + 1);
    sums.assign(static_cast<std::size_t>(w), 0);
    int* sum = sums.data();
    for (int y = 0; y < std::min(r, h); ++y) {
        const std::uint16_t* in = src + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        if (y + r < h) {
            const std::uint16_t* in = src + static_cast<std::ptrdiff_t>(y + r) * w;
            for (int x = 0; x < w; ++x)
                sum[x] += in[x];
        }
        std::uint16_t* out = dst + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = divide(sum[x]);
        if (y - r >= 0) {
            const std::uint16_t* in = src + static_cast<std::ptrdiff_t>(y - r) * w;
            for (int x = 0; x < w; ++x)
                sum[x] -= in[x];
        }
    }
}

}  // namespace

void blur_line(std::span<double> values, double sigma) {
    if (!(sigma > 0.0) || values.empty())
        return;
    const int count = static_cast<int>(values.size());
    thread_local std::vector<double> scratch;
    scratch.resize(values.size());
    for (const int box : gaussian_box_widths(sigma)) {
        const int r = (box - 1) / 2;
        if (r == 0)
            continue;
        // The window is [i - r, i + r]; outside the line is zero, as in box_rows.
        double sum = 0.0;
        for (int i = 0; i < std::min(r, count); ++i)
            sum += values[static_cast<std::size_t>(i)];
        for (int i = 0; i < count; ++i) {
            if (i + r < count)
                sum += values[static_cast<std::size_t>(i + r)];
            scratch[static_cast<std::size_t>(i)] = sum / box;
            if (i - r >= 0)
                sum -= values[static_cast<std::size_t>(i - r)];
        }
        std::copy(scratch.begin(), scratch.end(), values.begin());
    }
}

// Built with -O3, and an AVX2 copy chosen at load time, so that the column passes vectorise.
__attribute__((target_clones("avx2", "default"))) void blur_plane(std::span<std::uint16_t> values, int width,
                                                                  int height, double sigma) {
    if (!(sigma > 0.0) || width <= 0 || height <= 0 ||
        values.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    thread_local std::vector<std::uint16_t> scratch;
    thread_local std::vector<int> sums;
    scratch.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (const int box : gaussian_box_widths(sigma)) {
        const int r = (box - 1) / 2;
        if (r == 0)
            continue;
        box_rows(values.data(), scratch.data(), width, height, r);
        box_columns(scratch.data(), values.data(), width, height, r, sums);
    }
}

}  // namespace framework::ui::canvas
