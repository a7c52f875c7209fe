// A background image as a photograph arrives: a generated 6000x4000 JPEG decoded and scaled to fit
// 2560 px (target: under 600 ms, off the engine thread), and the two-pass tent scale on its own.

#include "backdrops/backdrop_decode.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace backdrops = tolvex::backdrops;

// The painter has to end before the image is saved, so that nothing is still drawing on the pixels
// the encoder reads. The two-colour gradient runs from corner to corner, and the result is encoded
// at quality 85.
std::string photograph_jpeg() {
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(0xd9, 0x8a, 0x3c));
    gradient.setColorAt(1, QColor(0x1e, 0x3a, 0x8a));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes.toStdString();
}

// The JPEG is encoded once, before the loop, so the time covers only the decode and the scale.
void BM_decode_and_scale_photograph(benchmark::State& state) {
    const std::string bytes = photograph_jpeg();
    for (auto _ : state) {
        auto pixels = backdrops::decode_backdrop_pixels(bytes);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_decode_and_scale_photograph)->Unit(benchmark::kMillisecond);

void BM_tent_scale_only(benchmark::State& state) {
    // 6000 × 4000 × 4 is 96,000,000 bytes, all 0x80. The loop only reads this buffer, so each pass
    // scales the same input.
    framework::ui::RgbaBuffer source{6000, 4000, std::vector<std::uint8_t>(6000u * 4000u * 4u, 0x80)};
    for (auto _ : state) {
        auto scaled = backdrops::tent_scale(source, backdrops::held_backdrop_size(6000, 4000));
        benchmark::DoNotOptimize(scaled);
    }
}
BENCHMARK(BM_tent_scale_only)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin as it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
