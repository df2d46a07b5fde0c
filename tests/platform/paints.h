// Counts the paint events of the widgets it is installed on, for the tests of
// what is painted again and how often.
#pragma once

#include <QEvent>
#include <QObject>
#include <map>

namespace platform {

struct PaintCount : QObject {
  std::map<QObject*, int> n;  // by widget
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n[o];
    return false;
  }
};

}  // namespace platform
