#include "platform/inputmethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// Read-only views (the memo history, a finished commentary) and fields that
// keep input methods away take no text from one either.
bool TakesNoText(QWidget* w) {
  const QVariant read_only = w->property("readOnly");
  if (read_only.isValid() && read_only.toBool()) return true;
  if (!w->testAttribute(Qt::WA_InputMethodEnabled)) return true;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(w, &query);
  return !query.value(Qt::ImEnabled).toBool();
}

// Answers "no" for the fields it watches when asked whether they take
// input-method text; every other question goes to the field itself.
class InputMethodAway : public QObject {
 public:
  static InputMethodAway& Get() {
    static InputMethodAway* away = new InputMethodAway(QCoreApplication::instance());
    return *away;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::InputMethodQuery) return false;
    auto* query = static_cast<QInputMethodQueryEvent*>(event);
    if (!(query->queries() & Qt::ImEnabled)) return false;
    const Qt::InputMethodQueries rest = query->queries() & ~Qt::InputMethodQueries(Qt::ImEnabled);
    if (rest) {
      QInputMethodQueryEvent others(rest);
      QCoreApplication::sendEvent(watched, &others);
      for (int bit = 0; bit < 32; ++bit) {
        const auto q = Qt::InputMethodQuery(1u << bit);
        if (rest & q) query->setValue(q, others.value(q));
      }
    }
    query->setValue(Qt::ImEnabled, false);
    query->accept();
    return true;
  }

 private:
  using QObject::QObject;
};

class InputGuard : public QObject {
 public:
  static InputGuard& Get() {
    static InputGuard* guard = [] {
      auto* g = new InputGuard(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(g);
      return g;
    }();
    return *guard;
  }

  void Cancel(QWidget* w) {
    if (composing_ == w && !preedit_.isEmpty()) {
      Forget(w, preedit_);
    } else if (ended_ == w && !ended_text_.isEmpty() && ended_by_commit_ && undoable_) {
      // The syllable was committed as the window lost the focus: take it back.
      const QString text = ended_text_;
      QInputMethodEvent back;
      back.setCommitString(QString(), -int(text.size()), int(text.size()));
      resending_ = true;
      QCoreApplication::sendEvent(w, &back);
      resending_ = false;
      Forget(w, text);
    }
    if (composing_ == w) {
      composing_ = nullptr;
      preedit_.clear();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::InputMethod:
        if (!resending_ && watched->isWidgetType())
          return InputMethod(static_cast<QWidget*>(watched), static_cast<QInputMethodEvent*>(event));
        break;
      case QEvent::KeyPress:
        // A key the input method let through: whatever comes next is new text.
        if (!composing_) Clear();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // Something the user did in that window since: the commit stands.
        if (undoable_ && ended_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == ended_->window())
          undoable_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  explicit InputGuard(QObject* parent) : QObject(parent) {}

  // A composition that was dropped: its commit, whenever and wherever it comes, is not text.
  void Forget(QWidget* w, const QString& text) {
    ended_ = w;
    ended_text_ = text;
    ended_by_commit_ = false;
    undoable_ = false;
  }

  bool InputMethod(QWidget* w, QInputMethodEvent* e) {
    const QString commit = e->commitString();
    const QString preedit = e->preeditString();
    if (TakesNoText(w)) {
      if (!commit.isEmpty()) Clear();
      e->accept();
      return true;
    }
    bool drop = false;
    if (!commit.isEmpty()) {
      if (composing_ && composing_ != w) {
        drop = true;  // the composition began in another widget
      } else if (!composing_ && ended_ && commit == ended_text_ && (!ended_by_commit_ || ended_ != w)) {
        drop = true;  // a dropped syllable, or one already committed elsewhere, comes again
      }
    }
    if (!commit.isEmpty() || !preedit.isEmpty()) undoable_ = false;
    if (drop) {
      Clear();
    } else if (!commit.isEmpty()) {
      // A pure commit of the syllable as it was shown ends the composition; the
      // input method may repeat it late, and deactivation may take it back.
      const bool flush = composing_ == w && preedit.isEmpty() && commit == preedit_;
      Clear();
      if (flush) {
        ended_ = w;
        ended_text_ = commit;
        ended_by_commit_ = true;
        undoable_ = true;
      }
    }
    if (!preedit.isEmpty()) {
      composing_ = w;
      preedit_ = preedit;
      ended_ = nullptr;
      ended_text_.clear();
    } else if (composing_ == w) {
      composing_ = nullptr;
      preedit_.clear();
    }
    if (!drop) return false;
    // Only the commit goes; what the event shows of a new composition stays.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    resending_ = true;
    QCoreApplication::sendEvent(w, &rest);
    resending_ = false;
    e->accept();
    return true;
  }

  void Clear() {
    composing_ = nullptr;
    preedit_.clear();
    ended_ = nullptr;
    ended_text_.clear();
    ended_by_commit_ = false;
    undoable_ = false;
  }

  QPointer<QWidget> composing_;  // where the shown composition began
  QString preedit_;
  QPointer<QWidget> ended_;  // the widget of the last composition that ended
  QString ended_text_;
  bool ended_by_commit_ = false;  // it was committed there (else dropped)
  bool undoable_ = false;         // and nothing happened in that window since
  bool resending_ = false;
};

}  // namespace

void InstallInputGuard() {
  if (QCoreApplication::instance()) InputGuard::Get();
}

void KeepInputMethodAway(QWidget* w) {
  if (!w || !QCoreApplication::instance()) return;
  w->setAttribute(Qt::WA_InputMethodEnabled, false);
  w->setInputMethodHints(w->inputMethodHints() | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
  w->installEventFilter(&InputMethodAway::Get());
}

void CancelComposition(QWidget* w) {
  if (!w || !QCoreApplication::instance()) return;
  InputGuard& guard = InputGuard::Get();
  guard.Cancel(w);
  // Resetting reaches whatever holds the focus, so only our own widget's composition goes.
  if (w->hasFocus() || QGuiApplication::focusObject() == w) QGuiApplication::inputMethod()->reset();
  // An event with neither composition nor commit clears what the widget still shows.
  QInputMethodEvent clear;
  QCoreApplication::sendEvent(w, &clear);
}

}  // namespace platform
