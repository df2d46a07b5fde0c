// Korean input between the lobby's chat line and a memo window, as the two
// desktop input methods deliver it (observed with ibus-hangul and
// fcitx5-hangul under openbox). Both commit the syllable still being composed
// when the focus leaves its widget: ibus through Qt's own commit into the old
// widget before the window's deactivation, and again, late, into whatever holds
// the focus by then; fcitx5 once, into the old widget, after the deactivation.
// The events are replayed in those orders.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include "foundation/editpanel.h"
#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/windows/tabdockhost.h"
#include "lobby/windows/memoform.h"
#include "platform/inputmethod.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

void Send(QObject* to, const QString& commit, const QString& preedit = {}) {
  QInputMethodEvent e(preedit, {});
  if (!commit.isEmpty()) e.setCommitString(commit);
  QCoreApplication::sendEvent(to, &e);
}

// "한글" as the two compose it; "글" is still composed. ibus clears the
// composition before it commits a finished syllable, fcitx5 does not.
void TypeHangul(QWidget* w, bool ibus = true) {
  for (const char* p : {"ㅎ", "하", "한"}) Send(w, {}, U8(p));
  if (ibus) Send(w, {});
  Send(w, U8("한"));
  for (const char* p : {"ㄱ", "그", "글"}) Send(w, {}, U8(p));
}

void Press(QWidget* w) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

class InputMethodTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    platform::InstallInputGuard();
    LogIn({U(2, "bob")});
    form->OpenMemoWindow(2);
    for (TMemoForm* f : form->MemoForms)
      if (f->isVisible() && f->UserIndex == 2) memo = f;
    ASSERT_NE(memo, nullptr);
    memo->Edit()->setText(U8("한글"));
    memo->EditEnter();
    history = memo->findChild<QPlainTextEdit*>("Memo");
    ASSERT_NE(history, nullptr);
    elsewhere.setAttribute(Qt::WA_DontShowOnScreen);
    elsewhere.show();
  }
  void TearDown() override {
    QApplication::setActiveWindow(nullptr);
    LobbyFixture::TearDown();
  }

  TMemoForm* memo = nullptr;
  QPlainTextEdit* history = nullptr;
  QWidget elsewhere;  // stands for another program's window
};

TEST_F(InputMethodTest, NoStraySyllableAndNoneAfterDeactivation) {
  enum Where { LobbyLine, MemoLine, MemoHistory, OtherProgram };
  enum Step {
    TypeIbus,     // "한" and the composed "글" in the old widget
    TypeFcitx,
    Space,        // a blank typed: the syllable is finished
    CommitOld,    // the input method commits "글" into the old widget
    Activate,     // the new widget's window becomes the active one
    Focus,        // the new widget takes the focus (the click)
    PressNew,     // the click's mouse press reaches it
    EmptyNew,     // an event with nothing in it, to the focus
    CommitNew,    // ibus' late commit of "글", to the focus
  };
  const struct {
    const char* name;
    Where from, to;
    std::vector<Step> steps;
    const char* from_text;
    const char* to_text;
  } cases[] = {
      {"ibus: lobby line to memo line", LobbyLine, MemoLine,
       {TypeIbus, CommitOld, Activate, Focus, PressNew, EmptyNew, CommitNew, EmptyNew}, "한", ""},
      {"ibus: memo line to lobby line", MemoLine, LobbyLine,
       {TypeIbus, CommitOld, Activate, Focus, PressNew, EmptyNew, CommitNew, EmptyNew}, "한", ""},
      {"ibus: lobby line to the memo history", LobbyLine, MemoHistory,
       {TypeIbus, CommitOld, Activate, Focus, PressNew, EmptyNew, CommitNew, EmptyNew}, "한", "--> 한글"},
      // Within one window nothing is deactivated: the syllable stays where it was typed.
      {"ibus: memo line to its own history", MemoLine, MemoHistory,
       {TypeIbus, PressNew, CommitOld, Focus, PressNew, EmptyNew, CommitNew, EmptyNew}, "한글", "--> 한글"},
      // Another program's window: the late commit finds no focus here and is lost.
      {"ibus: lobby line to another program", LobbyLine, OtherProgram, {TypeIbus, CommitOld, Activate}, "한", ""},
      {"fcitx5: lobby line to memo line", LobbyLine, MemoLine,
       {TypeFcitx, Activate, CommitOld, Focus, PressNew, EmptyNew}, "한", ""},
      {"fcitx5: memo line to lobby line", MemoLine, LobbyLine,
       {TypeFcitx, Activate, CommitOld, Focus, PressNew, EmptyNew}, "한", ""},
      {"fcitx5: memo line to another program", MemoLine, OtherProgram, {TypeFcitx, Activate, CommitOld}, "한", ""},
      {"ibus: a finished syllable stays", LobbyLine, MemoLine,
       {TypeIbus, CommitOld, Space, Activate, Focus, PressNew, EmptyNew}, "한글 ", ""},
      {"fcitx5: a finished syllable stays", MemoLine, LobbyLine,
       {TypeFcitx, CommitOld, Space, Activate, Focus, PressNew, EmptyNew}, "한글 ", ""},
  };
  QWidget* widgets[] = {form->ChatBox->InputEdit, memo->Edit(), history, &elsewhere};
  auto text = [&](Where w) -> QString {
    if (w == MemoHistory) return history->toPlainText();
    if (w == OtherProgram) return {};
    return static_cast<QLineEdit*>(widgets[w])->text();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->ChatBox->InputEdit->clear();
    memo->Edit()->clear();
    QWidget* from = widgets[c.from];
    QWidget* to = widgets[c.to];
    QApplication::setActiveWindow(from->window());
    from->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(from->hasFocus());
    for (Step step : c.steps) {
      switch (step) {
        case TypeIbus: TypeHangul(from, true); break;
        case TypeFcitx: TypeHangul(from, false); break;
        case Space: {
          QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
          QCoreApplication::sendEvent(from, &space);
          break;
        }
        case CommitOld: Send(from, U8("글")); break;
        case Activate: QApplication::setActiveWindow(to->window()); break;
        case Focus: to->setFocus(Qt::MouseFocusReason); break;
        case PressNew: Press(to); break;
        case EmptyNew:
          if (QApplication::focusWidget()) Send(QApplication::focusWidget(), {});
          break;
        case CommitNew:
          if (QApplication::focusWidget()) Send(QApplication::focusWidget(), U8("글"));
          break;
      }
    }
    EXPECT_EQ(text(c.from).toStdString(), c.from_text);
    EXPECT_EQ(text(c.to).toStdString(), c.to_text);
    EXPECT_EQ(history->toPlainText().toStdString(), "--> 한글");
  }
}

// Docked, both windows are pages of the dock host, and only the host, a
// top-level window, hears that it lost the activation. The game window's chat
// line, its commentary editor and the lobby's chat line drop their unfinished
// syllable all the same when a memo window is clicked, in both input methods'
// orders, and keep the dropped syllable out when the host comes back.
TEST_F(InputMethodTest, DockedFormsDropTheSyllableWhenTheHostIsLeft) {
  form->DockTarget = nullptr;  // the real game window
  MainFormInfo.tabdock = true;
  TBaxGoMainForm* go = form->GameWindow();
  ASSERT_TRUE(go);
  go->setAttribute(Qt::WA_DontShowOnScreen);
  form->GameChannel->OpenGameWindow(TGameMode::RecordView);
  TTabDockHost* host = form->DockHost;
  ASSERT_NE(host, nullptr);
  ASSERT_FALSE(go->isWindow());
  go->ShowEditor(true);
  enum Field { GameChat, Commentary, LobbyChat };
  struct Case {
    const char* name;
    Field field;
    bool ibus;
  } cases[] = {
      {"ibus: game chat line", GameChat, true},       {"fcitx5: game chat line", GameChat, false},
      {"ibus: commentary editor", Commentary, true},  {"fcitx5: commentary editor", Commentary, false},
      {"ibus: lobby chat line", LobbyChat, true},     {"fcitx5: lobby chat line", LobbyChat, false},
  };
  auto text = [&](Field f) -> std::string {
    if (f == GameChat) return go->ChatBox->InputEdit->text().toStdString();
    if (f == Commentary) return go->GoEdit->toPlainText().toStdString();
    return form->ChatBox->InputEdit->text().toStdString();
  };
  QLineEdit* memoLine = memo->Edit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    go->ChatBox->InputEdit->clear();
    go->GoEdit->clear();
    form->ChatBox->InputEdit->clear();
    memoLine->clear();
    host->ActivateTab(c.field == LobbyChat ? 0 : 1);
    QWidget* from = c.field == GameChat ? static_cast<QWidget*>(go->ChatBox->InputEdit)
                    : c.field == Commentary ? static_cast<QWidget*>(go->GoEdit)
                                            : static_cast<QWidget*>(form->ChatBox->InputEdit);
    QApplication::setActiveWindow(host);
    from->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(from->hasFocus());
    TypeHangul(from, c.ibus);
    // ibus commits the syllable into the old field before the window loses
    // the activation, fcitx5 after it; ibus then again, late, to the new focus.
    if (c.ibus) Send(from, U8("글"));
    QApplication::setActiveWindow(memo);
    if (!c.ibus) Send(from, U8("글"));
    memoLine->setFocus(Qt::MouseFocusReason);
    Press(memoLine);
    Send(memoLine, {});
    if (c.ibus) Send(memoLine, U8("글"));
    EXPECT_EQ(text(c.field), "한");
    EXPECT_EQ(memoLine->text().toStdString(), "");
    // Back in the host, Return sends what is there: no "글" comes back.
    QApplication::setActiveWindow(host);
    from->setFocus(Qt::MouseFocusReason);
    Send(from, {});
    EXPECT_EQ(text(c.field), "한");
  }
  form->GameChannel->CloseGame();
  form->CloseDockHost();
}

// Typing on after a syllable was committed where it was composed goes on as usual.
TEST_F(InputMethodTest, TypingInOneLineIsUntouched) {
  QApplication::setActiveWindow(form.get());
  QLineEdit* line = form->ChatBox->InputEdit;
  line->setFocus();
  TypeHangul(line);
  Send(line, {});
  Send(line, U8("글"));  // the syllable is finished (by the next key) ...
  TypeHangul(line);      // ... and the same word again
  Send(line, {});
  Send(line, U8("글"));
  EXPECT_EQ(line->text().toStdString(), "한글한글");
}

// A read-only view shows no composition and takes no commit.
TEST_F(InputMethodTest, TheMemoHistoryTakesNoInput) {
  QApplication::setActiveWindow(memo);
  history->setFocus();
  TypeHangul(history);
  Send(history, U8("글"));
  EXPECT_EQ(history->toPlainText().toStdString(), "--> 한글");
  EXPECT_TRUE(history->inputMethodQuery(Qt::ImSurroundingText).toString().indexOf(U8("한글글")) < 0);
}

}  // namespace
}  // namespace bax
