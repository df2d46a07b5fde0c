// The host that holds the main window and the game window as two tabs. A window
// docks by a drag from the filler panel of its status bar onto the middle of the
// other window; a tab dragged out of the tab bar undocks both, since one window
// alone in the host makes no sense. Each window sits on a page of its own, so a
// tab follows its window: the caption, and hidden while the window is hidden.
#pragma once

#include <QPoint>
#include <QRect>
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
  // Takes a top-level window in as a tab (its caption is the tab's). The game
  // window's tab is the one ActivateTab(1) brings up.
  void Dock(QWidget* w, bool isGame = false);
  // Floats every docked window out where it was before it docked, at its
  // undocked size; a tab dragged out goes where it was dropped instead.
  void UndockAll();
  int DockedCount() const { return int(docked_.size()); }
  QWidget* Docked(int i) const { return docked_.at(i).w; }
  // The tab holding a docked window, or -1.
  int TabOf(const QWidget* w) const;
  // The docked window on the current tab, or null.
  QWidget* CurrentWindow() const;
  // 1: the game tab, then the focus to the game window; 0: the other one.
  void ActivateTab(int which);
  // A tab dragged out of the bar and dropped at a screen point outside the
  // page control (a drop back onto it changes nothing): its window's frame
  // corner goes to that point when the host lets its windows go.
  void PageControlUnDock(int tab, QPoint screen);

  // Whether the program is exiting, or a window is being dragged out: the host
  // may close then. Otherwise the close box only reminds of the exit button.
  std::function<bool()> MayClose;
  std::function<void()> OnClosed;       // the host has floated its windows and goes
  std::function<void()> OnUndockStart;  // a tab is being dragged out
  std::function<bool(int key, Qt::KeyboardModifiers mods)> OnKey;
  std::function<void()> FocusGame;     // the game window's chat input takes the focus

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Entry {
    QPointer<QWidget> w;
    QPointer<QWidget> page;  // the tab's page holding it
    QSize size;  // undocked
    QRect place;  // before docking: frame corner and inside size
    Qt::WindowFlags flags;
    bool game = false;
  };
  std::vector<Entry> docked_;
  const Entry* EntryOf(const QObject* w) const;
  QPointer<QWidget> dropped_;  // the window of the tab dragged out, and where
  QPoint drop_at_;
  int drag_tab_ = -1;       // the tab pressed in the tab bar
  bool dragged_out_ = false;  // and dragged out of the bar since
};

// The rectangle of a window's client area from one fifth to four fifths of its
// width and height, in screen coordinates: a drop there docks.
QRect DockFrame(const QWidget& target);

}  // namespace bax
