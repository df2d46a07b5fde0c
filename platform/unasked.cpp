#include "platform/unasked.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

namespace platform {

namespace {

// Counts the user's key presses and clicks, wherever they go.
class InputCounter : public QObject {
 public:
  static InputCounter& Get() {
    static InputCounter counter;
    // Watches the application from when there is one.
    if (!counter.watching_ && QCoreApplication::instance()) {
      QCoreApplication::instance()->installEventFilter(&counter);
      counter.watching_ = true;
    }
    return counter;
  }
  unsigned count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::InputMethod:
        ++count;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool watching_ = false;
};

int g_depth = 0;
unsigned g_input_at_entry = 0;  // of the innermost scope

}  // namespace

UnaskedScope::UnaskedScope() : input_at_entry_(InputCounter::Get().count), outer_input_(g_input_at_entry) {
  ++g_depth;
  g_input_at_entry = input_at_entry_;
}

UnaskedScope::~UnaskedScope() {
  --g_depth;
  g_input_at_entry = outer_input_;
}

bool ShowingUnasked() { return g_depth > 0 && InputCounter::Get().count == g_input_at_entry; }

void MarkUnasked(QDialog& dialog) { dialog.setProperty("bax_unasked", true); }

bool ComesUnasked(const QDialog& dialog) { return dialog.property("bax_unasked").toBool() || ShowingUnasked(); }

}  // namespace platform
