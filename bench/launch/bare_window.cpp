// The floor for the launch benchmark: the least a Qt widget program does to put a window on screen,
// one top-level widget that paints one line of text. measure_launch.sh times it beside the program
// in the same run, so the ratio says what the program adds to what Qt itself costs.

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Bare Qt window"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
