#include "backdrops/backdrop_decode.h"

#include "framework/tasks/blocking.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tolvex::backdrops {

namespace {

namespace ui = framework::ui;

std::uint32_t rounded_side(double side) {
    const double rounded = std::round(side);  // halves away from zero
    return rounded < 1.0 ? 1u : static_cast<std::uint32_t>(rounded);
}

// The weights of one output sample along an axis: the first source index and its normalised weights.
struct Taps {
    std::uint32_t first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tent_taps(std::uint32_t source_size, std::uint32_t output_size) {
    std::vector<Taps> all(output_size);
    const double scale = static_cast<double>(source_size) / static_cast<double>(output_size);
    const double support = std::max(scale, 1.0);
    for (std::uint32_t j = 0; j < output_size; ++j) {
        const double centre = (j + 0.5) * scale;
        const auto low = static_cast<std::int64_t>(std::floor(centre - support - 0.5));
        const auto high = static_cast<std::int64_t>(std::ceil(centre + support - 0.5));
        Taps& taps = all[j];
        taps.first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(low, 0, source_size - 1));
        double sum = 0;
        std::vector<double> raw;
        for (std::int64_t i = taps.first; i <= high && i < static_cast<std::int64_t>(source_size); ++i) {
            const double x = std::abs((i + 0.5 - centre) / support);
            const double weight = x < 1.0 ? 1.0 - x : 0.0;
            raw.push_back(weight);
            sum += weight;
        }
        taps.weights.reserve(raw.size());
        for (const double weight : raw)
            taps.weights.push_back(sum > 0 ? static_cast<float>(weight / sum) : 0.0f);
    }
    return all;
}

// Rounds half away from zero into 0..255, as std::lround and a clamp would, without a library call: the
// sum in double is exact for every float in range, so truncating it rounds as lround does.
std::uint8_t to_channel(float value) {
    const float held = std::clamp(value, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(static_cast<double>(held) + 0.5);
}

// Adds `weight` times one source row of bytes to the float accumulator.
void accumulate_row(float* __restrict out, const std::uint8_t* __restrict in, std::size_t count, float weight) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] += weight * static_cast<float>(in[i]);
}

}  // namespace

BackdropSize held_backdrop_size(std::uint32_t width, std::uint32_t height) {
    if (std::max(width, height) <= MAX_BACKDROP_SIDE || width == 0 || height == 0)
        return {width, height};
    const double ratio =
        std::min(static_cast<double>(MAX_BACKDROP_SIDE) / width, static_cast<double>(MAX_BACKDROP_SIDE) / height);
    return {rounded_side(width * ratio), rounded_side(height * ratio)};
}

ui::RgbaBuffer tent_scale(const ui::RgbaBuffer& source, BackdropSize size) {
    // Each output row is made whole before the next: the vertical pass accumulates the row's source rows
    // in floats (one source width), rounds it to the channel type as each pass does, and the horizontal
    // pass reads that row at once, so no full-size intermediate picture is kept.
    const std::uint32_t w = source.width;
    const std::size_t row_values = static_cast<std::size_t>(w) * 4;
    const auto rows = tent_taps(source.height, size.height);
    const auto columns = tent_taps(w, size.width);
    ui::RgbaBuffer result{size.width, size.height,
                          std::vector<std::uint8_t>(std::size_t(size.width) * size.height * 4)};
    std::vector<float> middle(row_values);
    for (std::uint32_t y = 0; y < size.height; ++y) {
        std::fill(middle.begin(), middle.end(), 0.0f);
        const Taps& taps = rows[y];
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            const float weight = taps.weights[k];
            if (weight == 0.0f)
                continue;
            accumulate_row(middle.data(), source.bytes.data() + (taps.first + k) * row_values, row_values, weight);
        }
        for (float& value : middle)
            value = static_cast<float>(to_channel(value));
        std::uint8_t* out = result.bytes.data() + static_cast<std::size_t>(y) * size.width * 4;
        for (std::uint32_t x = 0; x < size.width; ++x) {
            const Taps& column = columns[x];
            float sum[4] = {0, 0, 0, 0};
            const float* pixel = middle.data() + static_cast<std::size_t>(column.first) * 4;
            for (const float weight : column.weights) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += weight * pixel[c];
                pixel += 4;
            }
            for (int c = 0; c < 4; ++c)
                out[std::size_t(x) * 4 + c] = to_channel(sum[c]);
        }
    }
    return result;
}

std::expected<ui::RgbaBuffer, ui::ImageError> decode_backdrop_pixels(std::string_view bytes) {
    ui::ImageLimits limits;
    limits.max_bytes = MAX_BACKDROP_FILE_BYTES;
    auto decoded = ui::decode_image_rgba(bytes, limits);
    if (!decoded)
        return std::unexpected(std::move(decoded.error()));
    const BackdropSize held = held_backdrop_size(decoded->width, decoded->height);
    if (held == BackdropSize{decoded->width, decoded->height})
        return std::move(*decoded);
    return tent_scale(*decoded, held);
}

framework::tasks::Task<std::expected<ui::Image, BackdropError>> decode_backdrop_image(std::string bytes) {
    auto job = framework::tasks::spawn_blocking([bytes = std::move(bytes)] { return decode_backdrop_pixels(bytes); });
    auto outcome = co_await job;
    if (!outcome)
        co_return std::unexpected(BackdropError{BackdropErrorKind::Unreachable, outcome.error()});
    if (!*outcome)
        co_return std::unexpected(BackdropError{BackdropErrorKind::NotAPicture, std::move(outcome->error().message)});
    ui::RgbaBuffer& pixels = **outcome;
    if (pixels.width == 0 || pixels.height == 0)
        co_return std::unexpected(BackdropError{BackdropErrorKind::NotAPicture, EMPTY_IMAGE_MESSAGE});
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    auto image =
        ui::image_from_rgba(width, height, std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels.bytes)));
    if (!image)
        co_return std::unexpected(BackdropError{BackdropErrorKind::NotAPicture, EMPTY_IMAGE_MESSAGE});
    co_return std::move(*image);
}

}  // namespace tolvex::backdrops
