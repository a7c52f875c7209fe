// Canvas 2D font strings: the CSS font shorthand a drawing sets (the families may come from outside
// data), recorded, then replayed with text onto a small picture as the canvas paints it. Promises held:
// a font that reads has a weight of 1 to 1000, a size within the cap and named families; painting with it
// ends.

#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/css_font.h"
#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/qt_paint.h"
#include "framework/ui/canvas/replay.h"
#include "fuzz/support/fuzz_support.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

namespace canvas = framework::ui::canvas;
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
    const auto text = tolvex::fuzz::text_of(data, size);
    if (const auto font = canvas::parse_css_font(text)) {
        check(font->weight >= 1 && font->weight <= 1000, "a font weight outside 1..1000");
        check(std::isfinite(font->size_px) && font->size_px >= 1.0F && font->size_px <= canvas::MAX_FONT_SIZE_PX,
              "a font size outside the cap");
        check(!font->families.empty(), "a font without a family");
        for (const auto& family : font->families)
            check(!family.empty(), "an empty family name");
        const QFontMetricsF metrics(canvas::to_qfont(*font));
        check(std::isfinite(metrics.horizontalAdvance(QStringLiteral("Tolvex"))), "a text width that is not finite");
    }
    canvas::Canvas2D drawing;
    drawing.set_font(text);
    drawing.fill_text("Ag \xe9\x9f\xb3", 2, 24);
    drawing.stroke_text("Tolvex", 2, 48, 40);
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    canvas::replay(drawing.finish(), painter);
    painter.end();
    return 0;
}
