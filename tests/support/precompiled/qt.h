// Precompiled for every test executable that links Qt: what standard.h holds and the Qt classes the
// program's headers and the tests use most (Core, Gui, Widgets).
#pragma once

#include "support/precompiled/standard.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QWidget>
