// Every dialog and notice of the client is shown over the window it belongs to
// (its transient child), and the notices about the board inside the game
// window at its chat view's corner; the window places under a platform that
// gives no position.
#include <QDialog>
#include <QWindow>

#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/dialogs/logindialog.h"
#include "platform/dialogowner.h"
#include "platform/windowplace.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class DialogOwnersTest : public LobbyFixture {};

// The window a dialog was shown over: the scripted UI's record and, for one
// shown as a window, the native transient parent as well.
struct Seen {
  QWidget* owner = nullptr;
  bool inside = false;
  bool transientIsOwner = false;
};

TEST_F(DialogOwnersTest, EachDialogAndNoticeIsShownOverItsWindow) {
  CriticalInfo.baxpath = BAX_BIN_DIR;  // the board pictures of the environment dialog
  TBaxGoMainForm* go = form->GameWindow();
  go->setAttribute(Qt::WA_DontShowOnScreen);
  go->resize(653, 519);
  go->show();
  struct Case {
    const char* what;
    const char* name;  // the form's name in the UI interface
    std::function<void()> show;
    QWidget* owner;
    bool inside;
  };
  QWidget* main = form.get();
  const std::vector<Case> cases = {
      {"timed notice from the lobby", "NotifyForm", [] { ShowNotify(K("알림"), 1500); }, main, false},
      {"OK notice from the lobby", "CNotifyForm", [] { ShowCNotify(K("알림"), platform::Keyboard::Take); }, main, false},
      {"question from the lobby", "ConfirmForm", [] { AskConfirm(K("질문"), K("확 인"), K("취 소"), platform::Keyboard::Take); }, main, false},
      {"profile dialog", "MyInfoForm", [this] { form->ProfileDialog(); }, main, false},
      {"login dialog", "LoginForm", [this] { RunLoginDialog(form.get()); }, main, false},
      {"environment dialog", "EnvSetForm", [this] { form->sbEnvSClick(); }, main, false},
      {"dead-stone notice, inside the game window", "DMConfirmForm",
       [this] { form->GameChannel->DeadStoneNotice(); }, go, true},
      {"territory count, inside the game window", "CNotifyForm",
       [go] {
         CNotifyForm->ShowInside(go, go->ChatCorner());
         ShowCNotify(K("흑(1:0)   백(0:0)"), platform::Keyboard::Take);
       },
       go, true},
      {"dead-stone question, inside the game window", "ConfirmForm",
       [go] {
         ConfirmForm->ShowInside(go, go->ChatCorner());
         AskConfirm(K("사석지정에 동의 하십니까?"), K("확 인"), K("거 부"), platform::Keyboard::Take);
       },
       go, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateNoticeDialogs();
    Seen seen;
    ui->Push(c.name, [&](QDialog& d) {
      seen.inside = !d.isWindow();
      if (d.isWindow() && d.windowHandle() && c.owner->windowHandle())
        seen.transientIsOwner = d.windowHandle()->transientParent() == c.owner->windowHandle();
      return platform::kMrCancel;
    });
    const size_t before = ui->shown.size();
    c.show();
    ASSERT_EQ(ui->shown.size(), before + 1);
    EXPECT_EQ(ui->shown.back().name, c.name);
    EXPECT_EQ(ui->shown.back().owner, c.owner);
    EXPECT_EQ(ui->shown.back().inside, c.inside);
    EXPECT_EQ(seen.inside, c.inside);
    if (!c.inside) {
      EXPECT_TRUE(seen.transientIsOwner);
    }
  }
}

// A notice asked while a dialog is up (a handler running in its nested loop)
// goes over that dialog, not under it.
TEST_F(DialogOwnersTest, ANoticeAskedInsideADialogGoesOverThatDialog) {
  QWidget* owner = nullptr;
  QDialog* profile = nullptr;
  ui->Push("MyInfoForm", [&](QDialog& d) {
    profile = &d;
    ShowCNotify(K("알림"), platform::Keyboard::Take);
    owner = ui->shown.back().owner;
    return platform::kMrCancel;
  });
  form->ProfileDialog();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(owner, profile);
}

// A notice opens centred over the window it is about, wherever that is on the
// screen: the login dialog's refusal of a short ID over the login dialog, the
// main window's notice over the main window.
TEST_F(DialogOwnersTest, ANoticeOpensCentredOverItsWindow) {
  auto centre = [](const QWidget* w) { return w->frameGeometry().center(); };
  auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
  QPoint notice, dialog;
  ui->Push("CNotifyForm", [&](QDialog& d) {
    notice = centre(&d);
    return platform::kMrOk;
  });
  ui->Push("LoginForm", [&](QDialog& d) {
    auto& login = static_cast<TLoginForm&>(d);
    login.move(260, 170);
    dialog = centre(&login);
    login.eUser->setText("bob");
    login.OkButton->click();
    return platform::kMrCancel;
  });
  RunLoginDialog(form.get());
  ASSERT_EQ(ui->shown.size(), 2u);
  EXPECT_EQ(ui->shown[1].name, "CNotifyForm");
  EXPECT_TRUE(near(notice, dialog)) << notice.x() << "," << notice.y() << " over " << dialog.x() << "," << dialog.y();

  form->move(60, 40);
  const QPoint main = centre(form.get());
  ui->Push("NotifyForm", [&](QDialog& d) {
    notice = centre(&d);
    return platform::kMrOk;
  });
  form->close();  // the close box: "use the exit button"
  ASSERT_EQ(ui->shown.back().name, "NotifyForm");
  EXPECT_TRUE(near(notice, main)) << notice.x() << "," << notice.y() << " over " << main.x() << "," << main.y();
}

// Under a platform that gives no global position the main window neither puts
// the stored corner nor stores its own; the size still comes and goes.
TEST_F(DialogOwnersTest, NoPositionIsSavedUnderWayland) {
  platform::SetWindowingNameForTest("wayland");
  MainFormInfo.fpleft = 140;
  MainFormInfo.fptop = 60;
  MainFormInfo.fpwidth = 700;
  MainFormInfo.fpheight = 520;
  auto w = std::make_unique<TBax4VeyForm>();
  w->FormCreate();
  w->setAttribute(Qt::WA_DontShowOnScreen);
  w->show();
  EXPECT_EQ(w->size(), QSize(700, 520));
  w->move(0, 0);  // where Qt reports a Wayland window
  w->resize(720, 540);
  ExitRequested = true;
  EXPECT_TRUE(w->close());
  ExitRequested = false;
  platform::SetWindowingNameForTest({});
  EXPECT_EQ(QRect(MainFormInfo.fpleft, MainFormInfo.fptop, MainFormInfo.fpwidth, MainFormInfo.fpheight),
            QRect(140, 60, 720, 540));
}

}  // namespace
}  // namespace bax
