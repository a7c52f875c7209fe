// The image loader with its caps, given bytes as a downloaded cover arrives: decoded by content under the
// default limits and made the store's Image. Promises held: nothing larger than the pixel and side caps
// comes back, and what does is in the form the painter draws.

#include "framework/ui/image/image.h"
#include "framework/ui/image/image_decode.h"
#include "fuzz/support/fuzz_support.h"

#include <QGuiApplication>

#include <memory>

namespace {

namespace ui = framework::ui;
using tolvex::fuzz::check;

void drop_qt_messages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvex::fuzz::prepare_process();
    qInstallMessageHandler(drop_qt_messages);
    static auto application = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ui::ImageLimits limits;
    auto image = ui::decode_image(tolvex::fuzz::text_of(data, size), limits);
    if (!image) {
        check(!image.error().message.empty(), "an image error without a text");
        return 0;
    }
    check(!image->isNull() && image->format() == QImage::Format_ARGB32_Premultiplied,
          "a decoded image of another form");
    check(image->width() <= limits.max_side && image->height() <= limits.max_side &&
              std::uint64_t(image->width()) * std::uint64_t(image->height()) <= limits.max_pixels,
          "an image beyond the caps was decoded");
    const auto stored = ui::Image::from_qimage(std::move(*image));
    check(stored.width() > 0 && stored.height() > 0, "a decoded image has no pixels");
    return 0;
}
