// The offscreen application that a fuzz target's windows need: made once, at
// the first input, and kept to the end of the process.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace bax {

inline void MakeFuzzApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);
}

}  // namespace bax
