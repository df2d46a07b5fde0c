// The yardstick: a minimal Qt Widgets window with a list, a text view and a
// painted 19x19 board, that reports once it is on the screen (see probe.h).
// Arguments: seconds to stay idle; "board" as the second reports instead once
// the board is painted.
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <string>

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
  const bool untilBoard = argc > 2 && std::string(argv[2]) == "board";
  auto* probe = new startup::Probe(startup::IdleSeconds(argc, argv), 0, {},
                                   untilBoard ? std::function<bool(QObject*)>([](QObject* o) {
                                     return o->objectName() == "board";
                                   })
                                         : std::function<bool(QObject*)>());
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
  board->setObjectName("board");
  board->setMinimumSize(380, 380);
  box->addWidget(board);
  window.resize(800, 600);
  window.show();
  return app.exec();
}
