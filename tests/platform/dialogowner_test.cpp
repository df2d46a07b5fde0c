// Which window a dialog or box is shown over (its transient parent), and a
// dialog drawn inside a window at a spot of it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/dialogowner.h"
#include "platform/ui.h"
#include "platform/unasked.h"
#include "platform/windowplace.h"

namespace platform {
namespace {

struct Windows {
  QWidget main;
  QWidget other;
  QWidget onTop{nullptr, Qt::Window | Qt::WindowStaysOnTopHint};
  Windows() {
    main.setObjectName("main");
    other.setObjectName("other");
    onTop.setObjectName("onTop");
    for (QWidget* w : {&main, &other, &onTop}) {
      w->resize(400, 300);
      w->show();
    }
    SetMainWindowHook([this] { return &main; });
  }
  ~Windows() { SetMainWindowHook(nullptr); }
};

// Each row: what is on screen when a dialog without parent is shown, and the
// window it must be shown over.
struct OwnerCase {
  const char* name;
  std::function<QWidget*(Windows&)> explicitOwner;  // given by the caller, or null
  bool insideModal;                                 // asked from inside another dialog
  const char* expected;                             // object name of the owner
  bool staysOnTop;
};

TEST(DialogOwner, EachDialogIsTheTransientChildOfItsWindow) {
  const OwnerCase cases[] = {
      {"no window named: the main window", nullptr, false, "main", false},
      {"named by the caller", [](Windows& w) { return &w.other; }, false, "other", false},
      {"a child widget names its window", [](Windows& w) { return w.other.findChild<QWidget*>("child"); }, false,
       "other", false},
      {"over a window that stays on top, on top too", [](Windows& w) { return &w.onTop; }, false, "onTop", true},
      {"asked inside a dialog: over that dialog", nullptr, true, "first", false},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Windows w;
    auto* child = new QWidget(&w.other);
    child->setObjectName("child");
    QDialog first;
    first.setObjectName("first");
    std::unique_ptr<OwnedShowing> outer;
    if (c.insideModal) {
      outer = std::make_unique<OwnedShowing>(first);
      first.show();
    }
    QDialog d;
    QString ownerName, transientName;
    bool onTop = false, parentDuring = false;
    {
      OwnedShowing showing(d, c.explicitOwner ? c.explicitOwner(w) : nullptr);
      d.show();
      ownerName = showing.Owner() ? showing.Owner()->objectName() : QString();
      QWindow* tp = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (tp && top->windowHandle() == tp) transientName = top->objectName();
      onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      parentDuring = d.parentWidget() != nullptr;
      d.hide();
    }
    EXPECT_EQ(ownerName.toStdString(), c.expected);
    EXPECT_EQ(transientName.toStdString(), c.expected);
    EXPECT_TRUE(parentDuring);
    EXPECT_EQ(onTop, c.staysOnTop);
    // Afterwards a parentless window again, with its own flags.
    EXPECT_EQ(d.parentWidget(), nullptr);
    EXPECT_TRUE(d.isWindow());
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    first.hide();
  }
}

TEST(DialogOwner, ADialogWithAParentKeepsIt) {
  Windows w;
  QDialog d(&w.other);
  {
    OwnedShowing showing(d);
    EXPECT_EQ(showing.Owner(), &w.other);
    EXPECT_EQ(d.parentWidget(), &w.other);
  }
  EXPECT_EQ(d.parentWidget(), &w.other);
}

// Drawn inside a window at a spot, moved in as far as it must to fit, at
// several window sizes; the rest of the window is covered while it shows.
TEST(DialogOwner, ADialogShownInsideAWindowStaysWithinIt) {
  struct Size {
    int w, h;
    QPoint at;
  };
  const Size sizes[] = {{400, 300, {100, 50}}, {653, 519, {380, 150}}, {300, 120, {250, 100}}, {260, 80, {0, 0}}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Windows w;
    w.other.resize(s.w, s.h);
    auto* board = new QWidget(&w.other);  // what the dialog must not let clicks reach
    board->setGeometry(0, 0, 60, 60);
    board->show();
    QDialog d;
    d.setFixedSize(242, 66);
    ShowInsideNextTime(d, &w.other, s.at);
    QRect inWindow;
    bool covered = false, isWindow = true, boardTakesClicks = true;
    {
      OwnedShowing showing(d);
      d.show();
      EXPECT_EQ(showing.Owner(), &w.other);
      isWindow = d.isWindow();
      inWindow = QRect(d.mapTo(&w.other, QPoint(0, 0)), d.size());
      QWidget* cover = w.other.findChild<QWidget*>("DialogCover");
      covered = cover && cover->isVisible() && cover->geometry() == w.other.rect();
      QWidget* hit = w.other.childAt(5, 5);
      boardTakesClicks = hit == board;
      d.hide();
    }
    EXPECT_FALSE(boardTakesClicks);
    EXPECT_EQ(w.other.childAt(5, 5), board);
    EXPECT_FALSE(isWindow);
    EXPECT_TRUE(covered);
    EXPECT_TRUE(w.other.rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();
    // Where it fits, at the spot asked for.
    if (s.at.x() + 242 <= s.w && s.at.y() + 66 <= s.h) {
      EXPECT_EQ(inWindow.topLeft(), s.at);
    }
    EXPECT_EQ(w.other.findChild<QWidget*>("DialogCover"), nullptr);
    EXPECT_TRUE(d.isWindow());
    // The request was for one showing: the next goes over its owner again.
    {
      OwnedShowing showing(d);
      EXPECT_TRUE(d.isWindow());
    }
  }
}

// The window's focus goes back where it was: a dialog freed after it showed
// inside the window leaves the window pointing at none of its widgets.
TEST(DialogOwner, TheFocusComesBackFromADialogShownInside) {
  Windows w;
  auto* edit = new QWidget(&w.other);
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->show();
  edit->setFocus();
  ASSERT_EQ(w.other.focusWidget(), edit);
  bool focusInDialog = false;
  {
    QDialog d;
    auto* button = new QPushButton("OK", &d);
    button->setFocusPolicy(Qt::StrongFocus);
    ShowInsideNextTime(d, &w.other, QPoint(10, 10));
    OwnedShowing showing(d);
    d.show();
    QWidget* f = w.other.focusWidget();
    focusInDialog = f == &d || d.isAncestorOf(f);
    d.hide();
  }
  EXPECT_TRUE(focusInDialog);
  EXPECT_EQ(w.other.focusWidget(), edit);
}

// On Wayland (whose compositors give every new window the keyboard) a dialog
// that comes unasked is drawn inside the window it belongs to, over its
// middle: the line the user types in keeps the focus, keys and Return go on
// into it and answer nothing, and a dialog made with a parent goes back to it.
// One the user asked for is a window of its own, as on X.
TEST(DialogOwner, UnderWaylandWhatComesUnaskedIsShownInsideItsWindow) {
  SetWindowingNameForTest("wayland");
  QWidget main;
  main.resize(500, 400);
  auto* line = new QLineEdit(&main);
  main.show();
  main.activateWindow();
  line->setFocus();
  QCoreApplication::processEvents();
  int returns = 0;
  QObject::connect(line, &QLineEdit::returnPressed, [&] { ++returns; });
  for (bool parented : {false, true}) {
    SCOPED_TRACE(parented ? "made with a parent" : "without a parent");
    QDialog dialog(parented ? &main : nullptr);
    dialog.resize(200, 100);
    auto* ok = new QPushButton("ok", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    SetKeyboard(dialog, Keyboard::Leave);
    int result = -1;
    QtUi().Show(dialog, "Prompt", [&](int r) { result = r; });
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isWindow());
    EXPECT_EQ(dialog.window(), &main);
    EXPECT_EQ(dialog.mapTo(&main, QPoint(0, 0)), QPoint(150, 150));
    EXPECT_EQ(QApplication::focusWidget(), line);
    // Keys as the keyboard gives them: to the focus of the active window.
    for (const auto& [key, text] : {std::pair{int(Qt::Key_A), "a"}, {int(Qt::Key_B), "b"}, {int(Qt::Key_C), "c"},
                                    {int(Qt::Key_Return), "\r"}}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
      QCoreApplication::sendEvent(QGuiApplication::focusWindow(), &press);
    }
    EXPECT_TRUE(dialog.isVisible()) << "a key answered it";
    EXPECT_EQ(result, -1);
    dialog.done(kMrCancel);
    EXPECT_EQ(result, kMrCancel);
    EXPECT_EQ(dialog.parentWidget(), parented ? &main : nullptr);
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_EQ(QApplication::focusWidget(), line);
  }
  EXPECT_EQ(line->text(), "abcabc");
  EXPECT_EQ(returns, 2);
  QDialog asked;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(asked.isWindow());
    asked.done(kMrOk);
  });
  EXPECT_EQ(QtUi().Exec(asked, "Asked"), kMrOk);
  SetWindowingNameForTest(QString());
}

TEST(DialogOwner, AWindowNotOnScreenHasItsDialogOverItsTopWindow) {
  Windows w;
  auto* page = new QWidget(&w.other);
  page->hide();
  QDialog d;
  ShowInsideNextTime(d, page, QPoint(2, 2));
  OwnedShowing showing(d);
  EXPECT_TRUE(d.isWindow());
  EXPECT_EQ(showing.Owner(), &w.other);
}

// The real boxes: over their window, with the button the client's notices have.
TEST(DialogOwner, TheMessageBoxIsOverItsWindowAndSaysHwakIn) {
  Windows w;
  QString button;
  QWidget* parent = nullptr;
  bool onTop = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
    }
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    ASSERT_EQ(box->buttons().size(), 1);
    button = box->buttons().front()->text();
    box->buttons().front()->click();
  });
  QtUi().ShowMessage(QStringLiteral("x"), &w.onTop);
  EXPECT_EQ(parent, &w.onTop);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(button, QString::fromUtf8("확 인"));
}

TEST(DialogOwner, TheScriptedBoxesRecordTheirWindow) {
  Windows w;
  ScriptedUi ui;
  ui.ShowMessage("a", &w.other);
  ui.ShowError("b");
  ASSERT_EQ(ui.message_owners.size(), 1u);
  EXPECT_EQ(ui.message_owners[0], &w.other);
  ASSERT_EQ(ui.error_owners.size(), 1u);
  EXPECT_EQ(ui.error_owners[0], &w.main);
}

}  // namespace
}  // namespace platform
