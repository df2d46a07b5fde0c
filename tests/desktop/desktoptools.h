// Small helpers of the desktop tests: waiting for what the desktop answers,
// and reading a window's place from the X server.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bax::desktoptest {

// Waits until `cond` holds: for what the window manager or compositor does
// (the active window it names, the keyboard it gives, the keys it hands on),
// however long a loaded machine takes, up to a bound far above that; false
// when the answer never came.
inline bool Await(const std::function<bool()>& cond, int ms = 30000) {
  QElapsedTimer since;
  since.start();
  QTimer wake;
  wake.start(20);
  while (!cond() && since.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return cond();
}

// Where a window's inside is on the screen, from the X server (not from what
// the toolkit was last told).
inline QRect OnScreen(QWidget& w) {
  QProcess p;
  p.start("xwininfo", {"-id", QString::number(w.winId())});
  p.waitForFinished(5000);
  const QString out = QString::fromLatin1(p.readAllStandardOutput());
  auto value = [&](const char* key) {
    const QRegularExpressionMatch m = QRegularExpression(QString("%1:\\s+(-?\\d+)").arg(key)).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

}  // namespace bax::desktoptest
