#include "foundation/editpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"

namespace bax {
namespace {

class EditPanelTest : public ::testing::Test {
 protected:
  EditPanelTest() {
    panel_.resize(300, 60);
    panel_.OnLine = [this](void* sender, const std::string& line) {
      EXPECT_EQ(sender, &panel_);
      lines_.push_back(line);
    };
  }

  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(panel_.InputEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(panel_.InputEdit, &release);
  }
  void Type(const QString& s) {
    for (QChar c : s) Key(Qt::Key_unknown, Qt::NoModifier, QString(c));
  }
  void Enter(const QString& s) {
    Type(s);
    Key(Qt::Key_Return);
  }
  void Commit(const QString& s) {
    QInputMethodEvent ev;
    ev.setCommitString(s);
    QCoreApplication::sendEvent(panel_.InputEdit, &ev);
  }
  QString Input() const { return panel_.InputEdit->text(); }

  TEditPanel panel_;
  std::vector<std::string> lines_;
};

TEST_F(EditPanelTest, EnterDeliversTheLineAndClearsTheInput) {
  Enter("hello");
  Key(Qt::Key_Return);  // an empty line is delivered too
  Type("pad");
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(lines_, (std::vector<std::string>{"hello", "", "pad"}));
  EXPECT_TRUE(Input().isEmpty());
  // The empty line is in the history as well: Up shows it first, then "hello".
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), "");
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), "hello");
}

TEST_F(EditPanelTest, CtrlLettersArriveAsOneCharacterLines) {
  struct Case {
    int key;
    char code;
  } cases[] = {{Qt::Key_A, 1}, {Qt::Key_C, 3}, {Qt::Key_M, 13}, {Qt::Key_Z, 26}};
  for (const Case& c : cases) {
    lines_.clear();
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(lines_, std::vector<std::string>{std::string(1, c.code)}) << c.key;
  }
  // Ctrl+M is no Enter: nothing went into the history.
  EXPECT_EQ(panel_.Buffer.Index, 0);
  // Ctrl+Up and Ctrl+Down leave the input and the history alone.
  Type("abc");
  lines_.clear();
  Key(Qt::Key_Up, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Input(), "abc");
  EXPECT_EQ(panel_.Buffer.Index, 0);
  EXPECT_TRUE(lines_.empty());
  // The letter still reaches the edit: Ctrl+A selects the text.
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(panel_.InputEdit->selectedText(), "abc");
}

// Control characters are no text: the key of Ctrl+C carries its byte as its
// text, and pasted or committed text may hold tabs, line ends and the like;
// none of it reaches the input, and the caret stays after what was put in.
TEST_F(EditPanelTest, ControlCharactersNeverBecomeText) {
  Type("ab");
  Key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  Key(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(Input(), "ab");
  panel_.InputEdit->setCursorPosition(1);
  QApplication::clipboard()->setText(QString::fromLatin1("\tx\r\ny\x7F"));
  Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(Input(), "axyb");
  EXPECT_EQ(panel_.InputEdit->cursorPosition(), 3);
  Commit(QString::fromLatin1("\x01z"));
  EXPECT_EQ(Input(), "axyzb");
  lines_.clear();
  Key(Qt::Key_Return);
  EXPECT_EQ(lines_, std::vector<std::string>{"axyzb"});
  EXPECT_TRUE(HoldsControlBytes("\x03"));
  EXPECT_TRUE(HoldsControlBytes("a\x7F"));
  EXPECT_FALSE(HoldsControlBytes("\xC7\xD1 x"));  // Korean: every byte from 0x41 up
}

TEST_F(EditPanelTest, UpAndDownWalkTheHistory) {
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), "");  // a fresh panel has only empty lines
  Key(Qt::Key_Down);
  Enter("x");
  Enter("y");
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), "y");
  EXPECT_EQ(panel_.InputEdit->cursorPosition(), 1);
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), "x");
  Key(Qt::Key_Down);
  EXPECT_EQ(Input(), "y");
  // A half-typed line is kept in its slot while the user walks away from it.
  Key(Qt::Key_Down);
  Type("draft");
  Key(Qt::Key_Up);
  Key(Qt::Key_Down);
  EXPECT_EQ(Input(), "draft");
  EXPECT_TRUE(lines_ == (std::vector<std::string>{"x", "y"}));
}

// Each stored line moves the 26 lines ahead of it one slot on, so after 60 lines
// the ring holds the newest 23 and blanks; a full turn each way comes back home.
TEST_F(EditPanelTest, AFullTurnOfTheRingUpAndDown) {
  for (int k = 1; k <= 60; ++k) Enter(QString::number(k));
  EXPECT_EQ(panel_.Buffer.Index, 10);
  std::vector<QString> up, down, want_up, want_down;
  for (int i = 0; i < TBuffer::kSize; ++i) {
    Key(Qt::Key_Up);
    up.push_back(Input());
  }
  for (int i = 0; i < TBuffer::kSize; ++i) {
    Key(Qt::Key_Down);
    down.push_back(Input());
  }
  for (int k = 60; k >= 38; --k) want_up.push_back(QString::number(k));
  while (want_up.size() < 50) want_up.push_back("");
  for (int i = 0; i < 26; ++i) want_down.push_back("");
  for (int k = 38; k <= 60; ++k) want_down.push_back(QString::number(k));
  want_down.push_back("");
  EXPECT_EQ(up, want_up);
  EXPECT_EQ(down, want_down);
  EXPECT_EQ(panel_.Buffer.Index, 10);
}

TEST_F(EditPanelTest, BufferStoreShiftsAndDeleteNextCloses) {
  TBuffer b;
  b.Index = 48;  // across the ring's end
  b.Lines[49] = "keep";
  b.Store(true, "a");
  EXPECT_EQ(b.Index, 49);
  EXPECT_EQ(b.Lines[48], "a");
  EXPECT_EQ(b.Lines[49], "keep");  // the new slot keeps a copy
  EXPECT_EQ(b.Lines[0], "keep");
  EXPECT_EQ(b.Previous(), "a");
  EXPECT_EQ(b.Next(), "keep");
  b.Lines[1] = "later";
  b.DeleteNext();
  EXPECT_EQ(b.Next(), "later");
  EXPECT_EQ(b.Lines[25], "");
}

TEST_F(EditPanelTest, KoreanCommitsReachTheLineAsCp949) {
  Type("a");
  Commit(QString::fromUtf8("한글"));
  Type("!");
  EXPECT_EQ(Input(), QString::fromUtf8("a한글!"));
  Key(Qt::Key_Return);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "a\xC7\xD1\xB1\xDB!");
  // The history holds the bytes and gives the text back.
  Key(Qt::Key_Up);
  EXPECT_EQ(Input(), QString::fromUtf8("a한글!"));
  EXPECT_EQ(panel_.Buffer.Lines[0], "a\xC7\xD1\xB1\xDB!");
}

TEST_F(EditPanelTest, BackspaceAndLeftAtTheStartAreSwallowed) {
  Type("ab");
  panel_.InputEdit->setCursorPosition(0);
  int key = Qt::Key_Backspace;
  panel_.EditKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  key = Qt::Key_Left;
  panel_.EditKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  panel_.InputEdit->setCursorPosition(1);
  key = Qt::Key_Backspace;
  panel_.EditKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Input(), "b");
}

TEST_F(EditPanelTest, RightAtTheEndTakesInTheNextHistoryLine) {
  Enter("x");
  Enter("y");
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);  // at "x"; the next-line edit shows "y"
  EXPECT_EQ(panel_.NextEdit->text(), "y");
  EXPECT_EQ(panel_.PrevEdit->text(), "");
  panel_.InputEdit->setCursorPosition(0);
  Key(Qt::Key_Right);  // not at the end: an ordinary caret move
  EXPECT_EQ(Input(), "x");
  panel_.InputEdit->end(false);
  Key(Qt::Key_Right);
  EXPECT_EQ(Input(), "xy");
  EXPECT_EQ(panel_.Buffer.Next(), "");  // "y" left the history
  EXPECT_EQ(panel_.NextEdit->text(), "");
  // With the history hidden the next-line edit keeps what it last showed.
  panel_.SetHideBack(true);
  panel_.Buffer.Lines[TBuffer::Slot(panel_.Buffer.Index + 1)] = "z";
  Key(Qt::Key_Delete);
  EXPECT_EQ(Input(), "xy");
  EXPECT_EQ(panel_.Buffer.Next(), "");
}

TEST_F(EditPanelTest, TheRightButtonOpensNoMenuAndLeavesTheCaret) {
  int right_downs = 0;
  panel_.InputEdit->OnMouseDown = [&](TBaxEdit* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pt) {
    EXPECT_EQ(sender, panel_.InputEdit);
    EXPECT_EQ(b, Qt::RightButton);
    EXPECT_EQ(m, Qt::NoModifier);
    EXPECT_EQ(pt, QPoint(2, 3));
    ++right_downs;
  };
  panel_.show();
  Type("abcdef");
  panel_.InputEdit->setCursorPosition(6);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 3), QPointF(2, 3), Qt::RightButton, Qt::RightButton,
                    Qt::ShiftModifier);
  QCoreApplication::sendEvent(panel_.InputEdit, &press);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 3), panel_.InputEdit->mapToGlobal(QPoint(2, 3)));
  QCoreApplication::sendEvent(panel_.InputEdit, &menu);
  QCoreApplication::processEvents();
  EXPECT_EQ(right_downs, 1);
  EXPECT_EQ(panel_.InputEdit->cursorPosition(), 6);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(panel_.InputEdit->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(EditPanelTest, HeightsFollowTheFontAndTheHistoryLines) {
  EXPECT_EQ(panel_.hFont, 17);  // 11 points are 15 pixels, plus the margin
  EXPECT_EQ(panel_.height(), 17 + 17 + 17 + 8);
  panel_.SetHideBack(true);
  EXPECT_EQ(panel_.height(), 21);
  EXPECT_TRUE(panel_.PrevEdit->isHidden());
  panel_.SetFontSize(11);
  EXPECT_EQ(panel_.height(), 25);
  panel_.SetFontSize(10);  // the game window's size
  EXPECT_EQ(panel_.hFont, 15);
  panel_.SetHideBack(false);
  EXPECT_EQ(panel_.height(), 15 * 3 + 4);
  EXPECT_EQ(panel_.PrevEdit->height(), 15);
}

TEST_F(EditPanelTest, APanelMadeAtASizeIsOneMadeAtElevenAndSetToIt) {
  TEditPanel made(nullptr, 10);
  panel_.SetFontSize(10);
  EXPECT_EQ(made.FontSize(), 10);
  EXPECT_EQ(made.hFont, panel_.hFont);
  EXPECT_EQ(made.height(), panel_.height());
  for (auto [a, b] : {std::pair{made.InputEdit, panel_.InputEdit}, {made.PrevEdit, panel_.PrevEdit}, {made.NextEdit, panel_.NextEdit}}) {
    EXPECT_EQ(a->font(), b->font());
    EXPECT_EQ(a->font().pixelSize(), 13);
    EXPECT_EQ(a->y(), b->y());
    EXPECT_EQ(a->height(), b->height());
  }
}

TEST_F(EditPanelTest, SetColorsPaintsTheEdits) {
  panel_.SetColors(platform::kClWhite, platform::kClBlack, platform::RGBColor(0x80, 0x80, 0x80));
  EXPECT_EQ(panel_.InputEdit->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(panel_.InputEdit->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(panel_.NextEdit->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(panel_.InputColor, platform::kClBlack);
}

TEST_F(EditPanelTest, AClickOnAHistoryLineGivesTheFocusBack) {
  panel_.show();
  panel_.activateWindow();
  QCoreApplication::processEvents();
  panel_.PrevEdit->setFocus();
  ASSERT_TRUE(panel_.PrevEdit->hasFocus());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(panel_.PrevEdit, &press);
  EXPECT_TRUE(panel_.InputEdit->hasFocus());
}

TEST_F(EditPanelTest, CancelCompositionDropsTheUnfinishedSyllable) {
  panel_.SetColors(platform::kClWhite, platform::kClBlack, platform::kClBlack);
  panel_.SetHideBack(true);
  panel_.resize(200, panel_.height());
  panel_.show();
  Type("ab");
  const QImage before = panel_.InputEdit->grab().toImage();
  QInputMethodEvent compose(QString::fromUtf8("하"), {});
  QCoreApplication::sendEvent(panel_.InputEdit, &compose);
  const QImage composing = panel_.InputEdit->grab().toImage();
  EXPECT_NE(composing, before);  // the syllable is shown while it is composed
  panel_.CancelComposition();
  EXPECT_EQ(panel_.InputEdit->grab().toImage(), before);
  Key(Qt::Key_Return);
  EXPECT_EQ(lines_, std::vector<std::string>{"ab"});
}

}  // namespace
}  // namespace bax
