// The search dialog on a small waiting room, users coming and going while it
// is up.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "lobby/dialogs/searchform.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::unique_ptr<TCManager> MakeRoom() {
  auto m = std::make_unique<TCManager>(40);
  m->OwnIndex = 999;
  m->OpenRoom({3, 150, -1, -1, -1, 0, "game"});
  const struct {
    int i;
    const char* id;
    const char* nick;
    int level, room;
  } users[] = {{1, "abc", "Kim", 5, 0}, {2, "ab1", "Lee", 30, 3}, {3, "cab", "Park", 20, 0}, {4, "abz", "Choi", 12, 0}};
  for (const auto& u : users) {
    TUserData d;
    d.Index = u.i;
    d.UserId = u.id;
    d.NickName = u.nick;
    d.Level = uint8_t(u.level);
    d.InviteFlag = u.i == 4 ? 10 : 20;
    d.RecordFlag = u.i == 4 ? 30 : 10;
    m->AddUser(d);
    if (u.room) m->MoveUserTo(u.i, u.room);
  }
  return m;
}

class SearchDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    FriendsInfo = TFriendsInfo{};
    EnvSetInfo = TEnvSetInfo{};
    model = MakeRoom();
    LobbyManager = model.get();
  }
  void TearDown() override { LobbyManager = nullptr; }
  std::vector<std::string> Ids(const TSearchForm& f) {
    std::vector<std::string> out;
    for (const auto& r : f.Results) out.push_back(r.Id);
    return out;
  }
  // Presses the left button on a row (selecting it), which opens the popup.
  void PressRow(TSearchForm& f, int row) {
    const platform::TRect r = f.SListBox->ItemRect(row);
    const QPointF at(r.Left + 5, r.Top + 5);
    QMouseEvent e(QEvent::MouseButtonPress, at, f.SListBox->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(f.SListBox, &e);
  }
  // Is the row drawn (anything but the list's colour in its first column)?
  bool RowDrawn(TSearchForm& f, int row) {
    f.SListBox->Repaint();
    const platform::TRect r = f.SListBox->ItemRect(row);
    const QImage& img = f.SListBox->View();
    const QRgb back = platform::ToArgb(f.SListBox->Color);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Left + 150; ++x)
        if (img.pixel(x, y) != back) return true;
    return false;
  }
  std::unique_ptr<TCManager> model;
  platform::ScopedScriptedUi ui;
};

TEST_F(SearchDialog, SearchesSortsAndRefuses) {
  FriendsInfo.findmode = 0;
  TSearchForm f;
  f.show();
  EXPECT_EQ(f.NameLabel->text(), U("아이디"));
  EXPECT_FALSE(f.cbBegin->isEnabled());
  f.SearchBtnClick();  // no ID typed
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].text, U("아이디가 입력되지 않았습니다."));
  f.NameEdit->setText("ab");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(f.NameEdit, &enter);
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"abc", "abz", "ab1"}));
  EXPECT_EQ(f.SListBox->Count(), 3);

  // Two clicks per column give both orders; sections 3 to 5 do not sort.
  const struct {
    int section;
    std::vector<std::string> ids;
  } clicks[] = {{1, {"ab1", "abc", "abz"}},  // nicknames Lee, Kim, Choi: descending first
                {1, {"abz", "abc", "ab1"}},
                {2, {"ab1", "abz", "abc"}},  // levels 30, 12, 5
                {2, {"abc", "abz", "ab1"}},
                {0, {"ab1", "abz", "abc"}},  // rooms 3, 0, 0: ties as the exchange leaves them
                {0, {"abz", "abc", "ab1"}},
                {4, {"abz", "abc", "ab1"}}};
  for (const auto& c : clicks) {
    f.SHeaderSectionClick(c.section);
    EXPECT_EQ(Ids(f), c.ids) << c.section;
  }

  // A level search comes strongest first; the next click on the level lists it weakest first.
  f.SetMode(smLevel);
  EXPECT_TRUE(f.cbBegin->isEnabled());
  EXPECT_FALSE(f.NameEdit->isEnabled());
  f.cbBegin->setCurrentIndex(35);
  f.cbEnd->setCurrentIndex(0);
  f.SearchBtnClick();
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"ab1", "cab", "abz", "abc"}));
  f.SHeaderSectionClick(2);
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"abc", "abz", "cab", "ab1"}));

  f.SetMode(smFriend);
  f.SearchBtnClick();
  EXPECT_EQ(ui->shown.back().text, U("접속자 중에서 일치되는 사람이 없습니다."));
  EXPECT_TRUE(f.Results.empty());
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1].id = "cab";
  f.SearchBtnClick();
  EXPECT_EQ(Ids(f), (std::vector<std::string>{"cab"}));
  f.grab().save(QString(BAX_BIN_DIR) + "/searchform_screenshot.png");

  f.CloseBtnClick();
  EXPECT_EQ(f.result(), platform::kMrOk);
  EXPECT_EQ(FriendsInfo.findmode, smFriend);
}

TEST_F(SearchDialog, StoredModeOutOfRangeCountsAsNickname) {
  for (int stored : {-1, 4, 77}) {
    FriendsInfo.findmode = stored;
    TSearchForm f;
    f.show();
    EXPECT_EQ(f.Mode(), smNick) << stored;
    EXPECT_EQ(f.NameLabel->text(), U("대화명"));
  }
}

TEST_F(SearchDialog, PopupOnAFoundUser) {
  FriendsInfo.findmode = 0;
  TSearchForm f;
  std::vector<std::pair<int, int>> actions;
  int popups = 0;
  f.OnMenuAction = [&](TSearchAction a, int u) { actions.push_back({int(a), u}); };
  f.PopupMenu = [&](QMenu*, int, int) { ++popups; };
  f.show();
  f.NameEdit->setText("ab");
  f.SearchBtnClick();
  PressRow(f, 1);  // "abz": refuses invitations, statistics closed
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(f.PMiGSet->text(), U("0 번방 입실"));
  EXPECT_FALSE(f.PMiInvite->isEnabled());
  EXPECT_FALSE(f.PMiProfile->isEnabled());
  PressRow(f, 2);  // "ab1" in room 3
  EXPECT_EQ(f.PMiGSet->text(), U("3 번방 입실"));
  EXPECT_TRUE(f.PMiInvite->isEnabled());
  EXPECT_TRUE(f.PMiProfile->isEnabled());
  f.N6->trigger();  // "선택 취소": nothing
  EXPECT_TRUE(actions.empty());
  f.PMiProfile->trigger();
  EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_TRUE(f.isVisible());
  f.PMiGSet->trigger();  // joining the user's room ends the dialog
  EXPECT_EQ(actions.back(), (std::pair<int, int>{0, 2}));
  EXPECT_EQ(f.result(), platform::kMrOk);
}

// While the dialog is up, the found user leaves, its index goes to another
// user, or the connection drops: the row is left blank and acts on nobody.
TEST_F(SearchDialog, RowsOfUsersWhoLeftStayBlankAndDoNothing) {
  const std::function<void()> changes[] = {
      [&] { model->RemoveUser(1); },
      [&] {
        model->RemoveUser(1);
        TUserData d;
        d.Index = 1;
        d.UserId = "thief";
        d.NickName = "Thief";
        model->AddUser(d);
      },
      [&] { LobbyManager = nullptr; },
      [&] {
        auto fresh = MakeRoom();  // a new login's model: same user list, but the row was of the old one
        fresh->RemoveUser(1);
        model = std::move(fresh);
        LobbyManager = model.get();
      },
  };
  for (const auto& change : changes) {
    model = MakeRoom();
    LobbyManager = model.get();
    FriendsInfo.findmode = 0;
    TSearchForm f;
    std::vector<std::pair<int, int>> actions;
    f.OnMenuAction = [&](TSearchAction a, int u) { actions.push_back({int(a), u}); };
    f.PopupMenu = [](QMenu*, int, int) {};
    ui->Push("SearchForm", [&](QDialog&) {
      f.NameEdit->setText("abc");
      f.SearchBtnClick();
      EXPECT_TRUE(RowDrawn(f, 0));
      PressRow(f, 0);
      change();  // arrives from the socket while the popup is up
      EXPECT_FALSE(RowDrawn(f, 0));
      for (QAction* a : {f.PMiGSet, f.PMiInvite, f.PMiProfile, f.PmiMemo}) a->trigger();
      f.SHeaderSectionClick(1);
      return platform::kMrCancel;
    });
    EXPECT_EQ(platform::CurrentUi().Exec(f, "SearchForm"), platform::kMrCancel);
    EXPECT_TRUE(actions.empty());
  }
}


// The scroll bar shows only while the results overflow the list; either way
// every column lies in the width the rows take, the last one ("전적") drawn
// whole beside the bar.
TEST_F(SearchDialog, EveryColumnShowsWithAndWithoutTheScrollBar) {
  model = std::make_unique<TCManager>(60);
  LobbyManager = model.get();
  model->OwnIndex = 999;
  for (int i = 10; i < 40; ++i) {
    TUserData d;
    d.Index = i;
    d.UserId = "ab" + std::to_string(i);
    d.NickName = "N" + std::to_string(i);
    d.Level = uint8_t(i % 30);
    model->AddUser(d);
  }
  FriendsInfo.findmode = 0;
  TSearchForm f;
  f.show();
  const struct {
    const char* prefix;
    int rows;
    bool bar;
  } cases[] = {{"ab1", 10, false}, {"ab", 30, true}, {"ab2", 10, false}, {"zz", 0, false}, {"ab", 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    f.NameEdit->setText(c.prefix);
    f.SearchBtnClick();
    ASSERT_EQ(f.SListBox->Count(), c.rows);
    EXPECT_EQ(f.SListBox->ScrollBarShown(), c.bar);
    const int width = f.SListBox->ClientWidth();
    EXPECT_EQ(width, c.bar ? 330 - 16 : 330);
    EXPECT_EQ(f.SHeader->sectionPosition(5) + f.SHeader->sectionSize(5), width);
    for (int s = 2; s <= 5; ++s) EXPECT_EQ(f.SHeader->sectionSize(s), 36) << s;
    if (c.rows == 0) continue;
    // "허용" of the first row lies inside its column and inside the rows.
    const QImage& img = f.SListBox->View();
    ASSERT_EQ(img.width(), width);
    const QRgb back = platform::ToArgb(f.SListBox->Color);
    int right = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = f.SHeader->sectionPosition(5); x < width; ++x)
        if (img.pixel(x, y) != back) right = std::max(right, x);
    EXPECT_GT(right, f.SHeader->sectionPosition(5)) << "the column's text is drawn";
    EXPECT_LT(right, width - 1);
  }
}

}  // namespace
}  // namespace bax
