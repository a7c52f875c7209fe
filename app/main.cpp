// The program's entry: hands the command line to the application's registration and returns its
// exit code. Everything else lives in src/.

#ifdef TOLVEX_HAS_LIB
#include "lib/entry.h"

int main(int argc, char** argv) { return tolvex::lib::run(argc, argv); }
#else
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Tolvex");
    label.resize(1200, 800);
    label.show();
    return app.exec();
}
#endif
