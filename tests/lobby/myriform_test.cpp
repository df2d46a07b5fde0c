// The member picker dialog in both modes.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/cmanager.h"
#include "lobby/dialogs/myriform.h"
#include "lobby/lists/ownerlist.h"
#include "platform/ui.h"

namespace bax {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Room 4 holds five members, rows in index order: "host", "me", one with an empty id, "kim" and
// "lee". The user at index 3 is the picker's own. LobbyManager points at the fixture's model until
// TearDown clears it.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    EnvSetInfo = TEnvSetInfo{};
    m = std::make_unique<TCManager>(20);
    // OwnIndex stays on an index no added user has until all five are placed; only then does it
    // become 3.
    m->OwnIndex = 999;
    m->OpenRoom({4, 190, -1, -1, -1, 0, "multi"});
    const struct {
      int i;
      const char* id;
      int play;
    } users[] = {{2, "host", 200}, {3, "me", 190}, {4, "", 10}, {5, "kim", 190}, {6, "lee", 10}};
    for (const auto& u : users) {
      TUserData d;
      d.Index = u.i;
      d.UserId = u.id;
      d.NickName = std::string("n") + u.id;
      d.Level = 20;
      m->AddUser(d);
      m->MoveUserTo(u.i, 4);
      m->Users[u.i].PlayState = uint8_t(u.play);
    }
    m->OwnIndex = 3;
    m->OwnRoom = 4;
    MyId = "me";
    MultiHostId = "host";
    LobbyManager = m.get();
  }
  void TearDown() override { LobbyManager = nullptr; }
  // The row's rect is in WaitList coordinates, so the press lands 5 pixels inside its top-left
  // corner.
  void Press(TMyRIForm& f, int row) {
    const platform::TRect r = f.WaitList->ItemRect(row);
    const QPointF at(r.Left + 5, r.Top + 5);
    QMouseEvent e(QEvent::MouseButtonPress, at, f.WaitList->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(f.WaitList, &e);
  }
  std::vector<std::string> Ids(const TMyRIForm& f) {
    std::vector<std::string> out;
    for (const auto& r : f.RowUsers) out.push_back(r.Id);
    return out;
  }
  std::unique_ptr<TCManager> m;
};

// Pressing the own row (1) disables the menu item. The row with the empty id (2) enables it.
// Triggering on "kim" (3) closes with kMrOk and ChosenUser 5, kim's index.
TEST_F(Picker, MemoModeNeverChoosesTheOwnRow) {
  TMyRIForm f;
  f.SetListMode(pmMemo);
  f.PopupMenu = [](QMenu*, int, int) {};
  f.show();
  EXPECT_EQ(f.windowTitle(), U("내방 참여자"));
  EXPECT_EQ(f.Button->text(), U("보기 마침"));
  EXPECT_EQ(f.Pmi->text(), U("메모 설정"));
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"host", "me", "", "kim", "lee"}));
  EXPECT_EQ(f.focusWidget(), f.Button);
  f.grab().save(QString(BAX_BIN_DIR) + "/myriform_screenshot.png");
  Press(f, 1);
  EXPECT_FALSE(f.Pmi->isEnabled());
  Press(f, 2);  // still connecting, shown as "접속중(TRYCON)"
  EXPECT_TRUE(f.Pmi->isEnabled());
  Press(f, 3);
  f.Pmi->trigger();
  EXPECT_EQ(f.result(), platform::kMrOk);
  EXPECT_EQ(f.ChosenUser, 5);
}

// Only "me" and "kim" are listed; "host", the empty id and "lee" are left out. The button cancels.
TEST_F(Picker, WatchModeListsThePlayersButTheHost) {
  TMyRIForm f;
  f.SetListMode(pmWatch);
  f.PopupMenu = [](QMenu*, int, int) {};
  f.show();
  EXPECT_EQ(f.windowTitle(), U("다면기 대국자"));
  EXPECT_EQ(f.Button->text(), U("선택 취소"));
  EXPECT_EQ(f.Pmi->text(), U("관전 하기"));
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"me", "kim"}));
  Press(f, 0);
  EXPECT_TRUE(f.Pmi->isEnabled());
  f.Button->click();
  EXPECT_EQ(f.result(), platform::kMrCancel);
}

// The scripted UI runs the lambda in place of the dialog's loop. Index 5 is reused by "other"
// after "kim" was pressed, so the trigger finds no matching member. The result is cancel, with
// ChosenUser left at -1.
TEST_F(Picker, ARowWhoseMemberLeftChoosesNobody) {
  platform::ScopedScriptedUi ui;
  TMyRIForm f;
  f.PopupMenu = [](QMenu*, int, int) {};
  ui->Push("MyRIForm", [&](QDialog&) {
    Press(f, 3);
    m->RemoveUser(5);  // "kim" leaves while the popup is up
    TUserData d;
    d.Index = 5;
    d.UserId = "other";
    m->AddUser(d);
    f.Pmi->trigger();
    return 0;
  });
  EXPECT_EQ(platform::CurrentUi().Exec(f, "MyRIForm"), platform::kMrCancel);
  EXPECT_EQ(f.ChosenUser, -1);
  // With no model at all the list is empty and nothing can be chosen.
  LobbyManager = nullptr;
  TMyRIForm g;
  g.show();
  EXPECT_EQ(g.RowCount(), 0);
  g.PmiClick();
  EXPECT_EQ(g.result(), platform::kMrCancel);
}

}  // namespace
}  // namespace bax
