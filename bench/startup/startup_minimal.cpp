// The yardstick: a minimal Qt Widgets window with a list, a text view and a
// painted 19x19 board, that reports once it is on the screen (see probe.h).
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

#include "bench/startup/probe.h"

namespace {

class Board : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xDC, 0xB3, 0x5C));
    const int step = std::min(width(), height()) / 20;
    for (int i = 1; i <= 19; ++i) {
      p.drawLine(step, i * step, 19 * step, i * step);
      p.drawLine(i * step, step, i * step, 19 * step);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto* probe = new startup::Probe(startup::IdleSeconds(argc, argv));
  app.installEventFilter(probe);
  QWidget window;
  auto* box = new QHBoxLayout(&window);
  auto* list = new QListWidget(&window);
  for (int i = 1; i <= 20; ++i) list->addItem(QString("room %1").arg(i));
  box->addWidget(list);
  auto* text = new QPlainTextEdit(&window);
  text->setPlainText("hello\nwelcome to the waiting room");
  box->addWidget(text);
  auto* board = new Board;
  board->setMinimumSize(380, 380);
  box->addWidget(board);
  window.resize(800, 600);
  window.show();
  return app.exec();
}
