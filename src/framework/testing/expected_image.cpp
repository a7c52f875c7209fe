/*
 * Checks a rendered image against a stored PNG, or rewrites that PNG when the environment asks for
 * it. Both pictures are brought to one byte layout and their sizes compared before the pixel loop,
 * which relies on both. largest_channel_difference stands apart: it compares two images in memory
 * and returns a number instead of a verdict.
 */
#include "framework/testing/expected_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace framework::testing {

std::expected<void, std::string> compare_image_with_expected(const QImage& actual,
                                                             const std::filesystem::path& expected_png, int tolerance) {
    // In this format each pixel is four bytes in the order R, G, B, A, which the index 4 * x + c
    // below depends on. The channel number in the error follows the same order, so 3 is alpha.
    const QImage shown = actual.convertToFormat(QImage::Format_RGBA8888);
    const QString path = QString::fromStdString(expected_png.string());
    if (const char* update = std::getenv("TOLVEX_UPDATE_EXPECTED"); update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(expected_png.parent_path());
        if (!shown.save(path, "PNG"))
            return std::unexpected("cannot write " + expected_png.string());
        return {};
    }
    QImage expected;
    if (!expected.load(path, "PNG"))
        return std::unexpected(expected_png.string() + " is missing: run with TOLVEX_UPDATE_EXPECTED=1 to write it");
    expected = expected.convertToFormat(QImage::Format_RGBA8888);
    // The loop below indexes both images by the size of `shown`, so a smaller expected image would
    // be read past its end without this check.
    if (expected.size() != shown.size())
        return std::unexpected("size " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) +
                               ", expected " + std::to_string(expected.width()) + "x" +
                               std::to_string(expected.height()));
    std::size_t differing = 0;
    std::string first;
    for (int y = 0; y < shown.height(); ++y) {
        // Rows are fetched one by one because QImage may pad the end of a scan line.
        const uchar* a = shown.constScanLine(y);
        const uchar* e = expected.constScanLine(y);
        for (int x = 0; x < shown.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                // The limit itself still passes: with a tolerance of 2, 100 against 102 is equal
                // and 100 against 103 differs.
                if (std::abs(int(a[4 * x + c]) - int(e[4 * x + c])) > tolerance) {
                    if (differing == 0)
                        first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                                std::to_string(c) + ": " + std::to_string(a[4 * x + c]) + ", expected " +
                                std::to_string(e[4 * x + c]);
                    ++differing;
                    // Leaves the channel loop so that a pixel counts once, however many of its
                    // channels differ.
                    break;
                }
            }
        }
    }
    if (differing > 0)
        return std::unexpected(std::to_string(differing) + " pixels differ; first " + first);
    return {};
}

// Both images must have the same size, as b is read at a's coordinates. Images without pixels give
// 0.
int largest_channel_difference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

}  // namespace framework::testing
