// The host that holds the main window and the game window as two tabs. A window
// docks by a drag from the filler panel of its status bar onto the middle of the
// other window; a tab dragged out of the tab bar undocks both, since one window
// alone in the host makes no sense.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class QTabWidget;

namespace bax {

class TTabDockHost : public QWidget {
  Q_OBJECT

 public:
  explicit TTabDockHost(QWidget* parent = nullptr);
  ~TTabDockHost() override;

  QTabWidget* PageControl;
  // Takes a top-level window in as a tab (its caption is the tab's).
  void Dock(QWidget* w);
  // Floats every docked window out at its screen position with its undocked size.
  void UndockAll();
  int DockedCount() const { return int(docked_.size()); }
  QWidget* Docked(int i) const { return docked_.at(i).w; }
  // 1: the game tab (captioned as the game window is), 0: the other one.
  void ActivateTab(int which);
  // A tab dragged out of the bar by the pointer at a screen point.
  void PageControlUnDock(int tab, QPoint screen);

  // Whether the program is exiting, or a window is being dragged out: the host
  // may close then. Otherwise the close box only reminds of the exit button.
  std::function<bool()> MayClose;
  std::function<void()> OnClosed;       // the host has floated its windows and goes
  std::function<void()> OnUndockStart;  // a tab is being dragged out
  std::function<bool(int key, Qt::KeyboardModifiers mods)> OnKey;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Entry {
    QPointer<QWidget> w;
    QSize size;  // undocked
    Qt::WindowFlags flags;
  };
  std::vector<Entry> docked_;
  int drag_tab_ = -1;
  QPoint drag_start_;
};

// The game window's captions: a tab with one of them is the game tab.
bool IsGameCaption(const QString& caption);

// The rectangle of a window's client area from one fifth to four fifths of its
// width and height, in screen coordinates: a drop there docks.
QRect DockFrame(const QWidget& target);

}  // namespace bax
